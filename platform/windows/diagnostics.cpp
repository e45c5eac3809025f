#include "platform/windows/diagnostics.h"

#include <string.h>
#include <wchar.h>

namespace {

constexpr wchar_t kDefaultName[] = L"dorlprint";
constexpr wchar_t kProgramSuffix[] = L".exe";
constexpr size_t kSuffixUnits = sizeof kProgramSuffix / sizeof kProgramSuffix[0] - 1;
// The programs look up a few variables of short names only.
constexpr size_t kNameUnits = 64;

const wchar_t* program_name = kDefaultName;
size_t program_name_length = sizeof kDefaultName / sizeof kDefaultName[0] - 1;

// The value found, before it is converted: the longest the system keeps,
// with its NUL.
wchar_t found_value[kSystemTextUnits + 1];

// The console's cursor, when standard error is the console: a line that
// would run on from the dialogue's last row starts a row of its own.
bool console_cursor_mid_line(HANDLE handle) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(handle, &info) != 0 && info.dwCursorPosition.X != 0;
}

bool is_line_end_or_space(wchar_t unit) { return unit == L'\n' || unit == L'\r' || unit == L' '; }

}  // namespace

void diagnostics_set_program_name(const wchar_t* argv0) {
    if (argv0 == nullptr || *argv0 == L'\0') return;
    const wchar_t* start = argv0;
    for (const wchar_t* at = argv0; *at != L'\0'; ++at) {
        if (*at == L'\\' || *at == L'/' || *at == L':') start = at + 1;
    }
    size_t length = wcslen(start);
    if (length > kSuffixUnits && _wcsicmp(start + length - kSuffixUnits, kProgramSuffix) == 0) length -= kSuffixUnits;
    if (length == 0) return;
    program_name = start;
    program_name_length = length;
}

const wchar_t* diagnostics_program_name(size_t* length) {
    *length = program_name_length;
    return program_name;
}

void diagnostics_put_program_name(TextOutput& output) {
    text_output_put_wide(output, program_name, program_name_length);
}

void diagnostics_line_begin(TextOutput& line) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    text_output_begin(line, error);
    if (line.console && console_cursor_mid_line(error)) text_output_put(line, "\n");
    diagnostics_put_program_name(line);
    text_output_put(line, ": ");
}

void diagnostics_line_end(TextOutput& line) {
    text_output_put(line, "\n");
    text_output_end(line);
}

void diagnostics_put_system_message(TextOutput& output, DWORD error) {
    wchar_t* message = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (message == nullptr) length = 0;
    while (length > 0 && is_line_end_or_space(message[length - 1])) --length;
    if (length > 0) {
        text_output_put_wide(output, message, length);
    } else {
        text_output_put(output, "error ");
        text_output_put_number(output, error);
    }
    if (message != nullptr) LocalFree(message);
}

bool diagnostics_environment(const char* name, char* value, size_t capacity) {
    wchar_t wide_name[kNameUnits];
    if (unicode_wide_from_utf8(name, strlen(name), wide_name, kNameUnits) == 0) return false;
    // The size asked for first counts the terminator, so it is 0 only for a
    // variable that is not set; a variable that grew in between is asked
    // for again. No system keeps a value longer than the buffer.
    for (;;) {
        DWORD size = GetEnvironmentVariableW(wide_name, nullptr, 0);
        if (size == 0 || size > kSystemTextUnits + 1) return false;
        DWORD length = GetEnvironmentVariableW(wide_name, found_value, size);
        if (length >= size) continue;
        if (capacity == 0) return true;
        size_t kept = unicode_utf8_from_wide(found_value, length, value, capacity - 1);
        value[kept] = '\0';
        return true;
    }
}
