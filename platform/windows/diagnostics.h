// The program's lines on standard error: its name, and the lines that say
// why the printer port could not be reached or failed. It calls nothing of
// the platform.
#pragma once

#include <windows.h>

#include <string>

// The name the program was started under: the last part of its path,
// without ".exe".
void diagnostics_set_program_name(const wchar_t* argv0);
const char* diagnostics_program_name();

// Writes `text` (UTF-8) to `handle`: as wide text when it is the console,
// as UTF-8 bytes to a file or pipe. False when not all of it went out.
bool diagnostics_write(HANDLE handle, const std::string& text);

// Writes "`line`\n" to standard error, with diagnostics_write(); on the
// console a line end comes first when the cursor stands mid-line.
void diagnostics_write_line(const std::string& line);

// The system's own message for a Windows error (FormatMessageW), in UTF-8,
// without its trailing line end; "error N" when the system has none.
std::string diagnostics_system_message(DWORD error);

// The value of the environment variable `name`, in UTF-8; false when it is
// not set (a variable set to nothing gives true and "").
bool diagnostics_environment(const char* name, std::string* value);

// UTF-16 and UTF-8, both ways.
std::string diagnostics_utf8(const std::wstring& text);
std::wstring diagnostics_wide(const std::string& text);
