// The program's lines on standard error: its name, and the lines that say
// why the printer port could not be reached or failed. The bottom of the
// host: it calls nothing of the platform.
#pragma once

#include "platform/posix/output_buffer.h"

#include <stddef.h>

// The name the program was started under (the last part of argv[0]).
void diagnostics_set_program_name(const char* argv0);
const char* diagnostics_program_name();

// The room a line is gathered in; a longer line goes out in more than one
// write.
constexpr size_t kDiagnosticLineRoom = 512;
using DiagnosticLineRoom = char[kDiagnosticLineRoom];

// Starts a line for standard error in `room`, with "PROGRAM: " in it
// already: the text appended to the buffer it gives back is the rest of
// the line, and diagnostics_end_line() ends it. The terminal is given back
// with its cursor at the start of a line, so no line runs on from the
// screen's last row.
OutputBuffer diagnostics_start_named_line(DiagnosticLineRoom& room);

// Ends the line with "\n" and writes what is left of it.
void diagnostics_end_line(OutputBuffer& line);
