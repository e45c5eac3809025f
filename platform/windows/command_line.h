// The command line of the Windows programs: --help, --version and
// --status, and nothing else. Both programs act on a printer, so a word
// they do not know ends the run before anything is drawn or sent.
#pragma once

#include "platform/windows/text_output.h"

#include <stdint.h>

enum class Program : uint8_t { setter, reset };

// What the program is to do: its dialogue, or say what LPT1 leads to and
// what state it is in (platform/windows/port_inquiry.h), sending nothing.
enum class RunMode : uint8_t { dialogue, status };

// Returns when the program is to run: the dialogue for no arguments or "--"
// alone, the status for --status. Otherwise writes the usage text (to
// standard output) or the version, or refuses the argument on standard
// error with exit status 2, and ends the process.
RunMode command_line_parse(Program program, int argc, wchar_t** argv);

// Ends the process with `status` once `text` (the help, the version or the
// status lines) is written out; output that could not be written (a full
// disk, a closed pipe) is said on standard error, with status 1.
[[noreturn]] void command_line_finish_output(TextOutput& text, const char* what, UINT status);
