// The program's lines on standard error: its name, and the lines that say
// why the printer port could not be reached or failed. The bottom of the
// host: it calls nothing of the platform.
#pragma once

#include <string>

// The name the program was started under (the last part of argv[0]).
void diagnostics_set_program_name(const char* argv0);
const char* diagnostics_program_name();

// Whether the terminal's cursor stands at the start of a line.
enum class CursorAt : bool { line_start, mid_line };

// Writes "`line`\n" to standard error; when standard error is a terminal
// and the cursor stands mid-line, a line end comes first, so the line does
// not run on from the screen's last row.
void diagnostics_write_line(const std::string& line, CursorAt cursor);
