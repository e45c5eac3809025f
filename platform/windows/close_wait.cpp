#include "platform/windows/close_wait.h"

#include "platform/keyboard.h"
#include "platform/windows/close_prompt.h"
#include "platform/windows/console.h"
#include "platform/windows/events.h"
#include "platform/windows/key_record.h"
#include "platform/windows/wait.h"

#include <windows.h>

namespace {

constexpr DWORD kPromptUnits = sizeof kClosePrompt - 1;

KeysFrom keys_from(KeySource source) {
    switch (source) {
    case KeySource::console: return KeysFrom::console;
    case KeySource::stream: return KeysFrom::stream;
    case KeySource::none: break;
    }
    return KeysFrom::none;
}

// Only whether the program is alone matters: the count comes back whole
// even when the list has no room for it.
uint32_t console_processes() {
    DWORD list[2];
    return GetConsoleProcessList(list, 2);
}

// Session 0 is the services' session: no one sees a console there.
Session session() {
    DWORD id = 0;
    return ProcessIdToSessionId(GetCurrentProcessId(), &id) && id == 0 ? Session::services : Session::a_users;
}

// Takes the console's waiting events; true at the first key pressed, and
// when the input has gone (nothing could end the wait then).
bool key_pressed() {
    HANDLE input = console_key_handle();
    for (;;) {
        DWORD count = 0;
        INPUT_RECORD record;
        DWORD read = 0;
        if (!GetNumberOfConsoleInputEvents(input, &count)) return true;
        if (count == 0) return false;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return true;
        Keystroke key;
        if (record.EventType == KEY_EVENT && key_event_keystroke(key_event_of(record.Event.KeyEvent), &key)) {
            return true;
        }
    }
}

bool cursor_now(CONSOLE_SCREEN_BUFFER_INFO* info) {
    return GetConsoleScreenBufferInfo(console_output(), info) != 0 && info->dwSize.X > 0;
}

// The keys typed before the words showed do not count: the events waiting
// are read away. (FlushConsoleInputBuffer would do the same, but under
// wine it was seen to lose keys that reached the next program's console.)
void drop_waiting_events() {
    HANDLE input = console_key_handle();
    DWORD count = 0;
    INPUT_RECORD record;
    DWORD read = 0;
    while (GetNumberOfConsoleInputEvents(input, &count) && count > 0 && ReadConsoleInputW(input, &record, 1, &read) &&
           read > 0) {
    }
}

// The words at the console's cursor, which the end left at the start of a
// fresh line; where they start, for taking them back. In a window narrower
// than the words they wrap, and on the buffer's last row the buffer scrolls
// under them: their start moves up with it.
COORD show_prompt() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!cursor_now(&info)) return COORD{0, 0};
    COORD start = info.dwCursorPosition;
    WCHAR words[kPromptUnits];
    for (DWORD i = 0; i < kPromptUnits; ++i) words[i] = static_cast<WCHAR>(kClosePrompt[i]);
    DWORD written = 0;
    WriteConsoleW(console_output(), words, kPromptUnits, &written, nullptr);
    if (!cursor_now(&info)) return start;
    int width = info.dwSize.X;
    int end_row_unscrolled = start.Y + (start.X + static_cast<int>(kPromptUnits)) / width;
    int scrolled = end_row_unscrolled - info.dwCursorPosition.Y;
    if (scrolled > 0) start.Y = static_cast<SHORT>(start.Y - scrolled < 0 ? 0 : start.Y - scrolled);
    return start;
}

void take_back_prompt(COORD start) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(console_output(), L' ', kPromptUnits, start, &done);
    SetConsoleCursorPosition(console_output(), start);
}

}  // namespace

bool close_wait_due() {
    static bool asked = false;
    if (asked) return false;
    asked = true;
    RunEnded ended = events_end_pending() ? RunEnded::by_a_console_event : RunEnded::by_the_program;
    return console_present() &&
           close_wait_for(console_processes(), session(), keys_from(console_key_source()), ended) == CloseWait::for_a_key;
}

void close_wait_for_key() {
    drop_waiting_events();
    // Nor does a break key pressed before the prompt showed.
    events_break_take();
    COORD start = show_prompt();
    while (!key_pressed() && !events_break_take() && !events_end_pending()) {
        wait_for_handle(console_key_handle(), INFINITE);
    }
    take_back_prompt(start);
}
