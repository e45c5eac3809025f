// The keys on Windows: the console's key events, or standard input's bytes
// through the answer decoder. Events are read only when the keyboard asks
// for a key and turned into PC keystrokes one at a time, so keys typed
// ahead wait in the console's input buffer.
//
// The end of standard input is its end; the console's input failing means
// the console has gone away, and the run ends as on a close.
#include "platform/host/key_source.h"

#include "platform/host/answer_decoder.h"
#include "platform/windows/console.h"
#include "platform/windows/display.h"
#include "platform/windows/events.h"
#include "platform/windows/key_events.h"
#include "platform/windows/key_record.h"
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

constexpr DWORD kReadChunk = 64;
// A pipe cannot be waited on: it is looked at this often while the wake-up
// event is waited for.
constexpr DWORD kPipePollMs = 10;

struct Keys {
    bool started = false;
    KeySource source = KeySource::none;
    DWORD file_type = FILE_TYPE_UNKNOWN;
    AnswerDecoder decoder{};
    uint8_t bytes[kReadChunk];
    DWORD byte_count = 0;
    DWORD byte_next = 0;
    bool at_end = false;      // standard input has ended
    bool input_gone = false;  // the console's input has failed
    WORD repeats_left = 0;    // a held key's further strokes in one event
    Keystroke repeated{};
};

Keys keys;

void start_once() {
    if (keys.started) return;
    keys.started = true;
    keys.source = console_key_source();
    answer_decoder_reset(keys.decoder);
    if (keys.source == KeySource::stream) keys.file_type = GetFileType(console_key_handle());
    keys.at_end = keys.source == KeySource::none;
}

// Takes console events until one gives a keystroke or none is left. Mouse,
// focus and menu events are dropped; a size event draws the screen again.
KeyTaken take_from_console(Keystroke* key) {
    HANDLE input = console_key_handle();
    for (;;) {
        if (keys.input_gone) return KeyTaken::gone;
        if (keys.repeats_left > 0) {
            --keys.repeats_left;
            *key = keys.repeated;
            return KeyTaken::key;
        }
        DWORD count = 0;
        INPUT_RECORD record;
        DWORD read = 0;
        if (!GetNumberOfConsoleInputEvents(input, &count) ||
            (count > 0 && !ReadConsoleInputW(input, &record, 1, &read))) {
            keys.input_gone = true;
            events_note_end();
            continue;
        }
        if (read == 0) return KeyTaken::none_yet;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) display_redraw();
        if (record.EventType != KEY_EVENT) continue;
        if (!key_event_keystroke(key_event_of(record.Event.KeyEvent), key)) continue;
        WORD repeats = record.Event.KeyEvent.wRepeatCount;
        keys.repeats_left = repeats > 1 ? static_cast<WORD>(repeats - 1) : 0;
        keys.repeated = *key;
        return KeyTaken::key;
    }
}

// Reads what standard input has without blocking on a pipe; true when
// bytes or the end came.
bool read_stream() {
    HANDLE input = console_key_handle();
    DWORD wanted = kReadChunk;
    if (keys.file_type == FILE_TYPE_PIPE) {
        DWORD available = 0;
        if (PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
            if (available == 0) return false;
            if (available < wanted) wanted = available;
        } else if (GetLastError() == ERROR_BROKEN_PIPE) {
            keys.at_end = true;  // the writer has closed its end
            return true;
        } else {
            // A pipe that cannot be looked into (wine's own pipes from the
            // host system) is read as a file is: each read waits.
            keys.file_type = FILE_TYPE_DISK;
        }
    }
    DWORD read = 0;
    if (!ReadFile(input, keys.bytes, wanted, &read, nullptr) || read == 0) {
        keys.at_end = true;
        return true;
    }
    keys.byte_count = read;
    keys.byte_next = 0;
    return true;
}

KeyTaken take_from_stream(Keystroke* key) {
    for (;;) {
        if (keys.byte_next < keys.byte_count) {
            switch (answer_decoder_feed(keys.decoder, keys.bytes[keys.byte_next++], key)) {
            case AnswerFed::key: return KeyTaken::key;
            case AnswerFed::end: keys.at_end = true; return KeyTaken::ended;
            case AnswerFed::nothing: break;
            }
            continue;
        }
        if (keys.at_end) return KeyTaken::ended;
        if (!read_stream()) return KeyTaken::none_yet;
    }
}

}  // namespace

KeyTaken key_source_take(Keystroke* key) {
    start_once();
    return keys.source == KeySource::console ? take_from_console(key) : take_from_stream(key);
}

// Blocks on the console's input and the wake-up event; on a pipe, only for
// the poll interval.
void key_source_wait() {
    start_once();
    if (keys.at_end || keys.input_gone || keys.byte_next < keys.byte_count) return;
    if (keys.source == KeySource::console) {
        wait_for_handle(console_key_handle(), INFINITE);
    } else if (keys.file_type == FILE_TYPE_PIPE) {
        wait_for_handle(nullptr, kPipePollMs);
    }
}

void key_source_service() { events_service(Ends::acted_on); }


bool key_source_break_take() { return events_break_take(); }
