// The keys on a POSIX host: the terminal's bytes through the key decoder,
// or standard input's through the answer decoder. Bytes are read only when
// the keyboard asks for a key, and decoded one at a time, so keys typed
// ahead wait in the terminal.
//
// No byte past what the run takes is kept from the next reader (the shell,
// or the next command of a script reading the same input): a terminal and
// a pipe are read one byte at a time, and a file, read in blocks, is left
// at the end just after the last byte taken, as `head -n` leaves it. The
// LF of a CR LF line end is taken with its CR; on a pipe that means one
// byte past a lone CR, when one is there already.
//
// The end of standard input is its end; the terminal's input ending means
// the terminal has gone away (the window closed, the connection lost), and
// the run ends as on SIGHUP.
#include "platform/host/key_source.h"

#include "platform/host/answer_decoder.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "platform/posix/unread_input.h"
#include "platform/posix/wait.h"

#include <errno.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kFileBlock = 512;

// What the last read found.
enum class Input : uint8_t { open, ended, hung_up };

// How much one read asks for: a byte, or a block of a file, whose unread
// part is given back by seeking.
enum class Reads : uint8_t { bytes, blocks };

struct Keys {
    bool started = false;
    KeySource source = KeySource::stream;
    Reads reads = Reads::bytes;
    KeyDecoder terminal_decoder{};
    AnswerDecoder answer_decoder{};
    uint8_t bytes[kFileBlock]{};
    size_t byte_count = 0;
    size_t byte_next = 0;
    int64_t escape_deadline = 0;
    Input input = Input::open;
    bool given_back = false;  // the unread part has gone back to the input
};

Keys keys;

void start_once() {
    if (keys.started) return;
    keys.started = true;
    keys.source = terminal_key_source();
    key_decoder_reset(keys.terminal_decoder);
    answer_decoder_reset(keys.answer_decoder);
    struct stat found {};
    bool file = keys.source == KeySource::stream && fstat(STDIN_FILENO, &found) == 0 && S_ISREG(found.st_mode) &&
                lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0;
    keys.reads = file ? Reads::blocks : Reads::bytes;
}

bool from_terminal() { return keys.source == KeySource::terminal; }

// True when bytes or the end came.
bool read_available() {
    int fd = terminal_key_fd();
    struct pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) return false;
    ssize_t n = read(fd, keys.bytes, keys.reads == Reads::blocks ? sizeof keys.bytes : 1);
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

// Up to `length` bytes that are there already; the count read.
size_t read_ready(uint8_t* bytes, size_t length) {
    size_t got = 0;
    while (got < length) {
        struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0) break;
        ssize_t n = read(STDIN_FILENO, bytes + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

// Right after a CR: the LF that pairs with it, when it is there. A file
// seeks back over what is no LF; a pipe cannot, and the byte is lost.
void take_pair_of_line_end() {
    uint8_t length = answer_decoder_pair_length(keys.answer_decoder);
    if (length == 0) return;
    uint8_t unit[2];
    size_t got = read_ready(unit, length);
    bool pair = got == length && answer_decoder_is_pair(keys.answer_decoder, unit);
    if (!pair && got > 0 && keys.reads == Reads::blocks) lseek(STDIN_FILENO, -static_cast<off_t>(got), SEEK_CUR);
}

bool decoder_pending() { return from_terminal() && key_decoder_pending(keys.terminal_decoder); }

// The next byte through the source's decoder; true with `key` when a
// keystroke is finished. A Ctrl-Z that ends the answers ends the input.
bool decode_next(Keystroke* key) {
    uint8_t byte = keys.bytes[keys.byte_next++];
    if (!from_terminal()) {
        switch (answer_decoder_feed(keys.answer_decoder, byte, key)) {
        case AnswerFed::key: return true;
        case AnswerFed::end: keys.input = Input::ended; return false;
        case AnswerFed::nothing: return false;
        }
        return false;
    }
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
        if (keys.input != Input::ended && keys.byte_next < keys.byte_count) {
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

// 1. a file's offset back to just after the last byte decoded;
// 2. the LF of a CR LF line end taken with its CR.
void key_source_give_back_unread() {
    if (!keys.started || keys.given_back || from_terminal()) return;
    keys.given_back = true;
    if (keys.reads == Reads::blocks && keys.byte_next < keys.byte_count) {
        lseek(STDIN_FILENO, -static_cast<off_t>(keys.byte_count - keys.byte_next), SEEK_CUR);
    }
    keys.byte_next = keys.byte_count;
    if (keys.input == Input::open) take_pair_of_line_end();
    keys.input = Input::ended;
}
