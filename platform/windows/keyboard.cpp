// The BIOS keyboard on the console (or on standard input). Events are read
// only when the core asks for a key and turned into PC keystrokes one at a
// time, so keys typed ahead wait in the console's input buffer like in the
// BIOS buffer.
//
// At the end of standard input every further read gives Enter, so a run
// without keys never hangs. The console's input failing is different: the
// console has gone away, and the run ends as on a close, whatever was typed
// before.
#include "platform/keyboard.h"

#include "platform/windows/console.h"
#include "platform/windows/display.h"
#include "platform/windows/events.h"
#include "platform/windows/key_events.h"
#include "platform/windows/wait.h"

#include <windows.h>

static_assert(kVirtualBack == VK_BACK && kVirtualReturn == VK_RETURN && kVirtualEscape == VK_ESCAPE &&
                  kVirtualLeft == VK_LEFT && kVirtualShift == VK_SHIFT && kVirtualControl == VK_CONTROL &&
                  kVirtualMenu == VK_MENU && kVirtualCapital == VK_CAPITAL && kVirtualLeftWindows == VK_LWIN &&
                  kVirtualRightWindows == VK_RWIN && kVirtualNumLock == VK_NUMLOCK && kVirtualScroll == VK_SCROLL &&
                  kVirtualLeftShift == VK_LSHIFT && kVirtualRightMenu == VK_RMENU,
              "the virtual keys are the system's");
static_assert(kRightAltPressed == RIGHT_ALT_PRESSED && kLeftAltPressed == LEFT_ALT_PRESSED &&
                  kRightCtrlPressed == RIGHT_CTRL_PRESSED && kLeftCtrlPressed == LEFT_CTRL_PRESSED,
              "the control key bits are the system's");

namespace {

constexpr Keystroke kEnterKey = {13, 0x1C};
constexpr DWORD kReadChunk = 64;
// A pipe cannot be waited on: it is looked at this often while the wake-up
// event is waited for.
constexpr DWORD kPipePollMs = 10;

struct Keyboard {
    bool started = false;
    KeySource source = KeySource::none;
    DWORD file_type = FILE_TYPE_UNKNOWN;
    StreamDecoder decoder{};
    uint8_t bytes[kReadChunk];
    DWORD byte_count = 0;
    DWORD byte_next = 0;
    bool at_end = false;      // standard input has ended
    bool input_gone = false;  // the console's input has failed
    // After a break request the core reads away the keys waiting; the
    // endless Enter of an ended input must not count as waiting then.
    bool discarding = false;
    bool have_key = false;
    Keystroke key{};
    WORD repeats_left = 0;  // a held key's further strokes in one event
    Keystroke repeated{};
};

Keyboard keyboard;

void start_once() {
    if (keyboard.started) return;
    keyboard.started = true;
    keyboard.source = console_key_source();
    stream_decoder_reset(keyboard.decoder);
    if (keyboard.source == KeySource::stream) keyboard.file_type = GetFileType(console_key_handle());
    keyboard.at_end = keyboard.source == KeySource::none;
}

void note_input_gone() {
    keyboard.input_gone = true;
    events_note_end();
}

// An end because the console's input failed is acted on here, before any
// key after it is taken.
void end_if_input_gone() {
    if (keyboard.input_gone) events_service(Ends::acted_on);
}

ConsoleKeyEvent key_event_of(const KEY_EVENT_RECORD& record) {
    return ConsoleKeyEvent{record.bKeyDown ? KeyDirection::down : KeyDirection::up, record.wVirtualKeyCode,
                           record.wVirtualScanCode, static_cast<uint16_t>(record.uChar.UnicodeChar),
                           record.dwControlKeyState};
}

// Takes console events until one gives a keystroke or none is left. Mouse,
// focus and menu events are dropped; a size event draws the screen again.
bool fill_from_console() {
    HANDLE input = console_key_handle();
    while (!keyboard.have_key) {
        if (keyboard.repeats_left > 0) {
            --keyboard.repeats_left;
            keyboard.key = keyboard.repeated;
            keyboard.have_key = true;
            break;
        }
        DWORD count = 0;
        INPUT_RECORD record;
        DWORD read = 0;
        if (!GetNumberOfConsoleInputEvents(input, &count) ||
            (count > 0 && !ReadConsoleInputW(input, &record, 1, &read))) {
            note_input_gone();
            return false;
        }
        if (read == 0) return false;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) display_redraw();
        if (record.EventType != KEY_EVENT) continue;
        Keystroke key;
        if (!key_event_keystroke(key_event_of(record.Event.KeyEvent), &key)) continue;
        keyboard.key = key;
        keyboard.have_key = true;
        WORD repeats = record.Event.KeyEvent.wRepeatCount;
        keyboard.repeats_left = repeats > 1 ? static_cast<WORD>(repeats - 1) : 0;
        keyboard.repeated = key;
    }
    return true;
}

// Reads what standard input has without blocking on a pipe; true when
// bytes or the end came.
bool read_stream() {
    HANDLE input = console_key_handle();
    DWORD wanted = kReadChunk;
    if (keyboard.file_type == FILE_TYPE_PIPE) {
        DWORD available = 0;
        if (PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
            if (available == 0) return false;
            if (available < wanted) wanted = available;
        } else if (GetLastError() == ERROR_BROKEN_PIPE) {
            keyboard.at_end = true;  // the writer has closed its end
            return true;
        } else {
            // A pipe that cannot be looked into (wine's own pipes from the
            // host system) is read as a file is: each read waits.
            keyboard.file_type = FILE_TYPE_DISK;
        }
    }
    DWORD read = 0;
    if (!ReadFile(input, keyboard.bytes, wanted, &read, nullptr) || read == 0) {
        keyboard.at_end = true;
        return true;
    }
    keyboard.byte_count = read;
    keyboard.byte_next = 0;
    return true;
}

bool fill_from_stream() {
    while (!keyboard.have_key) {
        if (keyboard.byte_next < keyboard.byte_count) {
            Keystroke key;
            if (stream_decoder_feed(keyboard.decoder, keyboard.bytes[keyboard.byte_next++], &key)) {
                keyboard.key = key;
                keyboard.have_key = true;
            }
            continue;
        }
        if (keyboard.at_end) return !keyboard.discarding;
        if (!read_stream()) return false;
    }
    return true;
}

bool fill() {
    start_once();
    if (keyboard.source == KeySource::console) return !keyboard.input_gone && fill_from_console();
    return fill_from_stream();
}

}  // namespace

bool keyboard_key_waiting() {
    events_service(Ends::acted_on);
    bool waiting = fill();
    end_if_input_gone();
    return waiting;
}

Keystroke keyboard_read_key() {
    while (!fill()) {
        end_if_input_gone();
        if (keyboard.at_end) return kEnterKey;
        keyboard_idle();
    }
    if (!keyboard.have_key) return kEnterKey;
    keyboard.have_key = false;
    return keyboard.key;
}

// Blocks on the console's input and the wake-up event; on a pipe, only for
// the poll interval.
void keyboard_idle() {
    keyboard.discarding = false;  // only the key wait idles, never the break test
    start_once();
    if (keyboard.have_key || keyboard.at_end || keyboard.input_gone || keyboard.byte_next < keyboard.byte_count) {
        return;
    }
    if (keyboard.source == KeySource::console) {
        wait_for_handle(console_key_handle(), INFINITE);
    } else if (keyboard.file_type == FILE_TYPE_PIPE) {
        wait_for_handle(nullptr, kPipePollMs);
    }
    events_service(Ends::acted_on);
}

bool break_request_take() {
    bool taken = events_break_take();
    if (taken) keyboard.discarding = true;
    return taken;
}
