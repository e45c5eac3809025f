// The BIOS keyboard on a terminal (or on standard input). Bytes are read
// only when the core asks for a key, and decoded into PC keystrokes one at
// a time, so keys typed ahead wait in the terminal like in the BIOS buffer.
//
// At the end of standard input every further read gives Enter, so a run
// without keys never hangs. The terminal's input ending is different: the
// terminal has gone away (the window closed, the connection lost), and the
// run ends as on SIGHUP, whatever was typed before.
#include "platform/keyboard.h"

#include "platform/posix/key_decoder.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "platform/posix/wait.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr Keystroke kEnterKey = {13, 0x1C};
constexpr size_t kReadChunk = 64;

struct Keyboard {
    bool started = false;
    KeyDecoder decoder{};
    uint8_t bytes[kReadChunk]{};
    size_t byte_count = 0;
    size_t byte_next = 0;
    int64_t escape_deadline = 0;
    bool at_end = false;
    bool hung_up = false;  // at_end, and the keys came from the terminal
    // After a break request the core reads away the keys waiting; the
    // endless Enter of an ended input must not count as waiting then.
    bool discarding = false;
    bool have_key = false;
    Keystroke key{};
};

Keyboard keyboard;

void start_once() {
    if (keyboard.started) return;
    keyboard.started = true;
    key_decoder_reset(keyboard.decoder, terminal_key_source());
}

bool read_available() {
    int fd = terminal_key_fd();
    struct pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) return false;
    ssize_t n = read(fd, keyboard.bytes, sizeof keyboard.bytes);
    if (n > 0) {
        keyboard.byte_count = static_cast<size_t>(n);
        keyboard.byte_next = 0;
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    keyboard.at_end = true;  // end of input, a hang-up or no input at all
    if (terminal_key_source() == KeySource::terminal) {
        keyboard.hung_up = true;
        signals_note_hang_up();
    }
    return true;
}

// A hang-up ends the run here, before any key after it is taken.
void end_if_hung_up() {
    if (keyboard.hung_up) signals_service(Ends::acted_on);
}

// Decodes until one keystroke is ready or nothing more is there yet.
bool fill() {
    start_once();
    while (!keyboard.have_key) {
        if (key_decoder_take(keyboard.decoder, &keyboard.key)) {
            keyboard.have_key = true;
            break;
        }
        if (keyboard.byte_next < keyboard.byte_count) {
            key_decoder_feed(keyboard.decoder, keyboard.bytes[keyboard.byte_next++]);
            if (key_decoder_pending(keyboard.decoder)) keyboard.escape_deadline = wait_now_ms() + kEscapeTimeoutMs;
            continue;
        }
        if (key_decoder_pending(keyboard.decoder) && (keyboard.at_end || wait_now_ms() >= keyboard.escape_deadline)) {
            key_decoder_timeout(keyboard.decoder);
            continue;
        }
        if (keyboard.at_end) return !keyboard.discarding && !keyboard.hung_up;
        if (!read_available()) return false;
    }
    return true;
}

}  // namespace

bool keyboard_key_waiting() {
    signals_service(Ends::acted_on);
    bool waiting = fill();
    end_if_hung_up();
    return waiting;
}

Keystroke keyboard_read_key() {
    while (!fill()) {
        end_if_hung_up();
        if (keyboard.at_end) return kEnterKey;
        keyboard_idle();
    }
    if (!keyboard.have_key) return kEnterKey;
    keyboard.have_key = false;
    return keyboard.key;
}

// Blocks on the key source and the signal pipe; with an ESC waiting for its
// sequence, only until the escape time-out.
void keyboard_idle() {
    keyboard.discarding = false;  // only the key wait idles, never the break test
    if (keyboard.have_key || keyboard.at_end || keyboard.byte_next < keyboard.byte_count) return;
    int timeout = -1;
    if (key_decoder_pending(keyboard.decoder)) {
        int64_t left = keyboard.escape_deadline - wait_now_ms();
        timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    wait_for_fd(terminal_key_fd(), POLLIN, timeout);
    signals_service(Ends::acted_on);
}

bool break_request_take() {
    bool taken = signals_break_take();
    if (taken) keyboard.discarding = true;
    return taken;
}
