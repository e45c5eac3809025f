#include "platform/windows/diagnostics.h"

#include <wchar.h>

namespace {

std::string program_name = "dorlprint";

bool is_console(HANDLE handle) {
    DWORD mode;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The console's cursor, when standard error is the console: a line that
// would run on from the dialogue's last row starts a row of its own.
bool console_cursor_mid_line(HANDLE handle) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(handle, &info) != 0 && info.dwCursorPosition.X != 0;
}

}  // namespace

void diagnostics_set_program_name(const wchar_t* argv0) {
    if (argv0 == nullptr || *argv0 == L'\0') return;
    const wchar_t* start = argv0;
    for (const wchar_t* at = argv0; *at != L'\0'; ++at) {
        if (*at == L'\\' || *at == L'/' || *at == L':') start = at + 1;
    }
    std::wstring name = start;
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) name.resize(name.size() - 4);
    if (!name.empty()) program_name = diagnostics_utf8(name);
}

const char* diagnostics_program_name() { return program_name.c_str(); }

bool diagnostics_write(HANDLE handle, const std::string& text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    if (is_console(handle)) {
        std::wstring wide = diagnostics_wide(text);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0 &&
               written == wide.size();
    }
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// A standard error that cannot take the line loses it; the run's exit
// status is what matters then.
void diagnostics_write_line(const std::string& line) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    bool mid_line = is_console(error) && console_cursor_mid_line(error);
    diagnostics_write(error, (mid_line ? "\n" : "") + line + "\n");
}

std::string diagnostics_system_message(DWORD error) {
    wchar_t* message = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text;
    if (length > 0 && message != nullptr) text.assign(message, length);
    if (message != nullptr) LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    if (text.empty()) return "error " + std::to_string(error);
    return diagnostics_utf8(text);
}

std::string diagnostics_utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], length, nullptr,
                            nullptr);
    }
    return out;
}

std::wstring diagnostics_wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], length);
    return out;
}

bool diagnostics_environment(const char* name, std::string* value) {
    std::wstring wide_name = diagnostics_wide(name);
    // The size asked for first counts the terminator, so it is 0 only for a
    // variable that is not set; a variable that grew in between is asked
    // for again.
    for (;;) {
        DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
        if (size == 0) return false;
        std::wstring found(size, L'\0');
        DWORD length = GetEnvironmentVariableW(wide_name.c_str(), &found[0], size);
        if (length >= size) continue;
        found.resize(length);
        *value = diagnostics_utf8(found);
        return true;
    }
}
