// The command line of the POSIX programs: --help, --version and --status,
// and nothing else. Both programs act on a printer, so a word they do not
// know ends the run before anything is drawn or sent.
#pragma once

enum class Program : bool { setter, reset };

// What the run is to do: the program's dialogue, or only say what printer
// port 1 leads to and its state (--status).
enum class Mode : bool { dialogue, status };

// Returns the mode when the program is to run: no arguments, "--" alone, or
// --status. Otherwise writes the usage text (to standard output) or the
// version, or refuses the argument on standard error with exit status 2,
// and ends the process.
Mode command_line_parse(Program program, int argc, char** argv);
