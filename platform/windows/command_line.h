// The command line of the Windows programs: --help and --version, and
// nothing else. Both programs act on a printer, so a word they do not know
// ends the run before anything is drawn or sent.
#pragma once

#include <stdint.h>

enum class Program : uint8_t { setter, reset };

// Returns when the program is to run: no arguments, or "--" alone.
// Otherwise writes the usage text (to standard output) or the version,
// or refuses the argument on standard error with exit status 2, and ends
// the process.
void command_line_parse(Program program, int argc, wchar_t** argv);
