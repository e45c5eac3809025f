// The keys on a POSIX host: the terminal's bytes through the key decoder,
// or standard input's through the answer decoder. Bytes are read only when
// the keyboard asks for a key, and decoded one at a time, so keys typed
// ahead wait in the terminal.
//
// The end of standard input is its end; the terminal's input ending means
// the terminal has gone away (the window closed, the connection lost), and
// the run ends as on SIGHUP.
#include "platform/host/key_source.h"

#include "platform/host/answer_decoder.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "platform/posix/wait.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr size_t kReadChunk = 64;

// What the last read found.
enum class Input : uint8_t { open, ended, hung_up };

struct Keys {
    bool started = false;
    KeySource source = KeySource::stream;
    KeyDecoder terminal_decoder{};
    AnswerDecoder answer_decoder{};
    uint8_t bytes[kReadChunk]{};
    size_t byte_count = 0;
    size_t byte_next = 0;
    int64_t escape_deadline = 0;
    Input input = Input::open;
};

Keys keys;

void start_once() {
    if (keys.started) return;
    keys.started = true;
    keys.source = terminal_key_source();
    key_decoder_reset(keys.terminal_decoder);
    answer_decoder_reset(keys.answer_decoder);
}

bool from_terminal() { return keys.source == KeySource::terminal; }

// True when bytes or the end came.
bool read_available() {
    int fd = terminal_key_fd();
    struct pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) return false;
    ssize_t n = read(fd, keys.bytes, sizeof keys.bytes);
    if (n > 0) {
        keys.byte_count = static_cast<size_t>(n);
        keys.byte_next = 0;
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    // The end of input, a hang-up or no input at all.
    keys.input = from_terminal() ? Input::hung_up : Input::ended;
    if (keys.input == Input::hung_up) signals_note_hang_up();
    return true;
}

bool decoder_pending() { return from_terminal() && key_decoder_pending(keys.terminal_decoder); }

// The next byte through the source's decoder; true with `key` when a
// keystroke is finished.
bool decode_next(Keystroke* key) {
    uint8_t byte = keys.bytes[keys.byte_next++];
    if (!from_terminal()) return answer_decoder_feed(keys.answer_decoder, byte, key);
    key_decoder_feed(keys.terminal_decoder, byte);
    if (key_decoder_pending(keys.terminal_decoder)) keys.escape_deadline = wait_now_ms() + kEscapeTimeoutMs;
    return false;
}

}  // namespace

// Decodes until one keystroke is ready or nothing more is there yet. Once
// the terminal has hung up, no key after it counts.
KeyTaken key_source_take(Keystroke* key) {
    start_once();
    for (;;) {
        if (keys.input == Input::hung_up) return KeyTaken::gone;
        if (from_terminal() && key_decoder_take(keys.terminal_decoder, key)) return KeyTaken::key;
        if (keys.byte_next < keys.byte_count) {
            if (decode_next(key)) return KeyTaken::key;
            continue;
        }
        if (decoder_pending() && (keys.input != Input::open || wait_now_ms() >= keys.escape_deadline)) {
            key_decoder_timeout(keys.terminal_decoder);
            continue;
        }
        if (keys.input == Input::ended) return KeyTaken::ended;
        if (!read_available()) return KeyTaken::none_yet;
    }
}

// Blocks on the key source and the signal pipe; with an ESC waiting for its
// sequence, only until the escape time-out.
void key_source_wait() {
    start_once();
    if (keys.input != Input::open || keys.byte_next < keys.byte_count) return;
    int timeout = -1;
    if (decoder_pending()) {
        int64_t left = keys.escape_deadline - wait_now_ms();
        timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    wait_for_fd(terminal_key_fd(), POLLIN, timeout);
}

void key_source_service() { signals_service(Ends::acted_on); }


bool key_source_break_take() { return signals_break_take(); }
