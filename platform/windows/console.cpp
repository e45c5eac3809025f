#include "platform/windows/console.h"

#include "platform/video.h"

namespace {

// Line input, echo and the terminal-sequence input of newer consoles all
// stand between a key and its event. Processed input stays on: it takes
// nothing from the key events but Ctrl-C, which becomes the console's
// Ctrl-C event (ignored by the program, as the line editor ignores the key).
// Without it, wine's console host in a Unix terminal reads the terminal's
// Ctrl-C byte as the end of the terminal's input: it stops reading keys and
// gives the terminal back its line mode, and the run never gets another key.
constexpr DWORD kInputModeCleared = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
constexpr DWORD kInputModeSet = ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT;
// A BEL rings the bell, rather than showing its glyph, with processed
// output.
constexpr DWORD kOutputModeSet = ENABLE_PROCESSED_OUTPUT;

struct Console {
    HANDLE output = INVALID_HANDLE_VALUE;
    HANDLE input = INVALID_HANDLE_VALUE;
    KeySource source = KeySource::none;
    bool input_mode_known = false;
    bool output_mode_known = false;
    bool cursor_known = false;
    bool input_mode_changed = false;
    bool output_mode_changed = false;
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    // The console reads attribute bits as the PC's adapter does: one that
    // cannot say its colours gets the PC's normal attribute.
    WORD attributes = kNormalAttribute;
};

Console console;

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

// The code pages are left alone: every call here and in the display is a
// wide one, which takes no code page.
void console_open() {
    console.output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (usable(console.output)) {
        console.output_mode_known = GetConsoleMode(console.output, &console.output_mode) != 0;
        console.cursor_known = GetConsoleCursorInfo(console.output, &console.cursor) != 0;
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(console.output, &info)) console.attributes = info.wAttributes;
    }
    console.input = GetStdHandle(STD_INPUT_HANDLE);
    if (!usable(console.input)) {
        console.source = KeySource::none;
    } else if (GetConsoleMode(console.input, &console.input_mode)) {
        console.source = KeySource::console;
        console.input_mode_known = true;
    } else {
        console.source = KeySource::stream;
    }
}

bool console_present() { return usable(console.output); }

HANDLE console_output() { return console.output; }

HANDLE console_key_handle() { return console.input; }

KeySource console_key_source() { return console.source; }

WORD console_normal_attributes() { return console.attributes; }

bool console_window(ConsoleWindow* found) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!console_present() || !GetConsoleScreenBufferInfo(console.output, &info)) return false;
    found->window = info.srWindow;
    found->buffer = info.dwSize;
    return true;
}

bool console_enter_keyboard_mode(DWORD* error) {
    if (console.input_mode_known) {
        DWORD mode = (console.input_mode & ~kInputModeCleared) | kInputModeSet;
        console.input_mode_changed = SetConsoleMode(console.input, mode) != 0;
        if (!console.input_mode_changed) {
            *error = GetLastError();
            return false;
        }
        // Some console hosts put a new input mode into effect only at the
        // next read of the input, and until then echo keys and hold them
        // for a whole line. A peek is such a read and returns at once, so
        // no key typed from here on is echoed or held.
        INPUT_RECORD record;
        DWORD count = 0;
        PeekConsoleInputW(console.input, &record, 1, &count);
    }
    if (console.output_mode_known && (console.output_mode & kOutputModeSet) != kOutputModeSet) {
        console.output_mode_changed = SetConsoleMode(console.output, console.output_mode | kOutputModeSet) != 0;
    }
    return true;
}

// The input mode goes back with the extended-flags bit as found: with it,
// quick-edit and insert mode are set as they were; without it they were
// never touched.
void console_restore() {
    if (console.input_mode_changed) SetConsoleMode(console.input, console.input_mode);
    console.input_mode_changed = false;
    if (console.output_mode_changed) SetConsoleMode(console.output, console.output_mode);
    console.output_mode_changed = false;
    if (console.cursor_known) SetConsoleCursorInfo(console.output, &console.cursor);
}

void console_bell() {
    if (!console_present()) return;
    DWORD written;
    WriteConsoleW(console.output, L"\a", 1, &written, nullptr);
}
