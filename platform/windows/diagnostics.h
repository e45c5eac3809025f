// The program's lines on standard error: its name, the system's own
// messages, and the environment that says where the printer port is. It
// calls nothing of the platform but the text output.
#pragma once

#include "platform/windows/text_output.h"
#include "platform/windows/unicode.h"

#include <windows.h>

#include <stddef.h>

// The longest text the system keeps in an environment variable's value or
// a command line, in UTF-16 units: its length is a count of bytes in 16
// bits. As UTF-8, with a terminating NUL, such a value takes at most
// kEnvironmentValueBytes.
constexpr size_t kSystemTextUnits = 32767;
constexpr size_t kEnvironmentValueBytes = kSystemTextUnits * kUtf8BytesPerUnit + 1;

// The name the program was started under: the last part of its path,
// without ".exe". `argv0` is kept, not copied.
void diagnostics_set_program_name(const wchar_t* argv0);

// The name as `*length` units of UTF-16, with no NUL after them.
const wchar_t* diagnostics_program_name(size_t* length);
void diagnostics_put_program_name(TextOutput& output);

// Starts a line on standard error with "NAME: " in it; on the console a
// line end comes first when the cursor stands mid-line.
void diagnostics_line_begin(TextOutput& line);

// Ends the line with "\n" and writes it. A standard error that cannot take
// the line loses it; the run's exit status is what matters then.
void diagnostics_line_end(TextOutput& line);

// Adds the system's own message for a Windows error (FormatMessageW),
// without its trailing line end; "error N" when the system has none.
void diagnostics_put_system_message(TextOutput& output, DWORD error);

// Writes the value of the environment variable `name` (ASCII) to `value` in
// UTF-8, cut to fit `capacity` bytes with its NUL: bytes, not characters.
// False when it is not set (a variable set to nothing gives true and "").
bool diagnostics_environment(const char* name, char* value, size_t capacity);
