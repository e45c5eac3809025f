// The terminal's own sequences come from terminfo: clear, cup, civis, cnorm,
// bel, sc, rc, rmir, sgr0, cuu1, and the am / xenl flags. A terminal type
// terminfo does not know gets the VT100 set.
#include "platform/posix/terminal.h"

#include "platform/posix/wait.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// term.h defines every capability name as a macro (bell, lines, ...);
// nothing below uses those names for anything else.
#include <curses.h>
#include <term.h>

namespace {

constexpr int kDefaultRows = 25;
constexpr int kDefaultColumns = 80;
constexpr uint8_t kQuitKey = 0x1C;  // Ctrl-\, the break key

struct Terminal {
    int fd = -1;
    bool gone = false;
    KeySource key_source = KeySource::stream;
    TerminalStrings strings{};
    bool modes_saved = false;
    int modes_error = 0;  // why the modes could not be read
    bool keyboard_mode = false;  // the run's modes are on the terminal (keyboard_modes or quiet_modes)
    int restore_error = 0;
    struct termios found {};
};

Terminal terminal;
OutputWait (*abandon_check)() = nullptr;
// When the terminal last took a byte of output, or was opened.
int64_t last_output_taken_ms = 0;

OutputWait output_wait() { return abandon_check != nullptr ? abandon_check() : OutputWait::wait; }

// Set from terminfo's cup once setupterm has loaded the entry.
const char* cup_format = nullptr;

// The ANSI form of cup, which most entries have: formatted directly, it
// costs a fraction of a terminfo evaluation for each cursor move.
constexpr const char* kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";

// Terminfo marks delays a slow terminal needs as "$<5>", "$<2*/>" and the
// like. They are left out where the bytes are collected: terminals that
// need them no longer exist, and without a curses screen tputs would turn
// them into runs of NUL bytes.
bool padding_at(const char* text, size_t* length) {
    if (text[0] != '$' || text[1] != '<') return false;
    size_t at = 2;
    bool digits = false;
    while ((text[at] >= '0' && text[at] <= '9') || text[at] == '.') {
        digits = true;
        ++at;
    }
    while (text[at] == '*' || text[at] == '/') ++at;
    if (!digits || text[at] != '>') return false;
    *length = at + 1;
    return true;
}

void append_capability(OutputBuffer& out, const char* value) {
    if (value == nullptr) return;
    for (const char* at = value; *at != '\0';) {
        size_t length = 0;
        if (padding_at(at, &length)) {
            at += length;
        } else {
            output_push(out, *at++);
        }
    }
}

void terminfo_move_cursor(OutputBuffer& out, int row, int col) { append_capability(out, tiparm(cup_format, row, col)); }

bool present(const char* value) { return value != nullptr && value != reinterpret_cast<const char*>(-1); }

// Where the sequences taken from terminfo are kept, without their padding,
// each ended by a NUL: far more room than the eight ever take.
constexpr size_t kSequencesRoom = 1024;
char sequences[kSequencesRoom];
size_t sequences_used = 0;

// The capabilities are read through term.h's names for them (clear_screen,
// cursor_address, ...), which index the loaded entry directly. One that
// does not fit in what is left of `sequences` counts as missing.
// `before`, when the entry has it, goes in front of `value`, as one sequence.
bool capability(const char* value, const char** out, const char* before = nullptr) {
    if (!present(value)) return false;
    char* start = sequences + sequences_used;
    OutputBuffer kept{start, kSequencesRoom - sequences_used, nullptr};
    if (present(before)) append_capability(kept, before);
    append_capability(kept, value);
    output_push(kept, '\0');
    if (kept.overflowed) return false;
    sequences_used += kept.length;
    *out = start;
    return true;
}

const char* bell_or_nothing() {
    const char* sequence = "";
    capability(bell, &sequence);
    return sequence;
}

// Terminfo's entry for $TERM, or the VT100 set when there is none. An entry
// that can neither address the cursor nor clear the screen (dumb, an Emacs
// buffer, a printing terminal) gets no sequence at all: the screen goes out
// as plain lines. One that has only one of the two gets the VT100 set.
TerminalStrings load_strings(int fd) {
    TerminalStrings vt100 = terminal_strings_vt100();
    int status = 0;
    if (setupterm(nullptr, fd, &status) != OK) return vt100;
    if (!present(cursor_address) && !present(clear_screen)) return terminal_strings_plain_lines(bell_or_nothing());
    TerminalStrings strings = vt100;
    if (!present(cursor_address) || !capability(clear_screen, &strings.clear_sequence)) return vt100;
    cup_format = cursor_address;
    if (strcmp(cup_format, kAnsiCursorAddress) != 0) strings.move_cursor = terminfo_move_cursor;
    if (!capability(cursor_invisible, &strings.hide_sequence) || !capability(cursor_normal, &strings.show_sequence)) {
        strings.hide_sequence = "";
        strings.show_sequence = "";
    }
    strings.bell_sequence = bell_or_nothing();
    if (!capability(save_cursor, &strings.save_sequence) || !capability(restore_cursor, &strings.restore_sequence)) {
        strings.save_sequence = vt100.save_sequence;
        strings.restore_sequence = vt100.restore_sequence;
    }
    // A terminal without them keeps its attributes as they are, and its
    // cursor goes only down at the end. Insert mode, which an earlier
    // program may have left on, would push the rest of the row right at
    // every cell drawn and garble the echo: it goes off with the attributes.
    if (!capability(exit_attribute_mode, &strings.attributes_off_sequence, exit_insert_mode)) {
        strings.attributes_off_sequence = "";
    }
    if (!capability(cursor_up, &strings.up_sequence)) strings.up_sequence = "";
    strings.automatic_margins = auto_right_margin;
    strings.bottom_right_scrolls = auto_right_margin && !eat_newline_glitch;
    return strings;
}

}  // namespace

void terminal_open(Terminfo terminfo) {
    // Non-blocking, so that a terminal that takes no output never holds up
    // the end of the run; this open file is the program's own, so the
    // shell's descriptors keep their modes.
    terminal.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    last_output_taken_ms = wait_now_ms();
    terminal.key_source = terminal.fd >= 0 && isatty(STDIN_FILENO) ? KeySource::terminal : KeySource::stream;
    if (terminal.fd >= 0) {
        terminal.strings = terminfo == Terminfo::read ? load_strings(terminal.fd) : terminal_strings_vt100();
        terminal.modes_saved = tcgetattr(terminal.fd, &terminal.found) == 0;
        if (!terminal.modes_saved) terminal.modes_error = errno;
        bool adds_return = terminal.modes_saved && (terminal.found.c_oflag & OPOST) && (terminal.found.c_oflag & ONLCR);
        if (adds_return) terminal.strings.line_end = "\n";
    } else {
        terminal.strings = terminal_strings_vt100();
    }
}

bool terminal_present() { return terminal.fd >= 0 && !terminal.gone; }

int terminal_key_fd() { return terminal.key_source == KeySource::terminal ? terminal.fd : STDIN_FILENO; }

KeySource terminal_key_source() { return terminal.key_source; }

const TerminalStrings& terminal_strings() { return terminal.strings; }

TerminalSize terminal_size() {
    struct winsize size {};
    if (terminal.fd >= 0 && ioctl(terminal.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        return TerminalSize{size.ws_row, size.ws_col};
    }
    return TerminalSize{kDefaultRows, kDefaultColumns};
}

namespace {

// Raw input, but ISIG stays on for the quit key alone, so that Ctrl-\ raises
// SIGQUIT at any moment, also while a printer write blocks. NOFLSH keeps
// the screen output queued when it does; the break test reads away the
// keys typed ahead itself. BRKINT turns a BREAK on a serial line into
// SIGINT. Output processing stays as found.
struct termios keyboard_modes() {
    struct termios keyboard = terminal.found;
    keyboard.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK | PARMRK | IGNBRK);
    keyboard.c_iflag |= BRKINT;
    keyboard.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
    keyboard.c_lflag |= ISIG | NOFLSH;
    keyboard.c_cc[VINTR] = _POSIX_VDISABLE;
    keyboard.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    keyboard.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    keyboard.c_cc[VQUIT] = kQuitKey;
    keyboard.c_cc[VMIN] = 1;
    keyboard.c_cc[VTIME] = 0;
    return keyboard;
}

// While the answers come from a file or pipe, the terminal keeps the
// shell's modes but shows nothing typed at it: what is typed there is no
// answer, and its echo would land in the dialogue. Its signal keys stay,
// and so does its line mode, which holds what is typed for the shell.
struct termios quiet_modes() {
    struct termios quiet = terminal.found;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    return quiet;
}

// A process in the background of its terminal would be stopped by SIGTTOU
// for changing the modes: it leaves them to the foreground.
bool in_foreground() { return tcgetpgrp(terminal.fd) == getpgrp(); }

// TCSANOW: keys typed before the program started stay (TCSAFLUSH would
// drop them), and output waiting at a stalled terminal cannot hold up the
// change (TCSADRAIN would wait for it). The output modes never change, so
// the output already queued comes out the same either way.
bool set_modes(const struct termios& modes) {
    while (tcsetattr(terminal.fd, TCSANOW, &modes) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

// Answers from a file or pipe: the quiet modes where they can be set, and
// nothing lost where they cannot, since no key is read from the terminal.
void enter_quiet_modes() {
    if (terminal.fd < 0 || !terminal.modes_saved || !in_foreground()) return;
    terminal.keyboard_mode = set_modes(quiet_modes());
}

bool terminal_enter_keyboard_mode(ModesFailure* failure) {
    if (terminal.keyboard_mode) return true;
    if (terminal.key_source != KeySource::terminal) {
        enter_quiet_modes();
        return true;
    }
    if (!terminal.modes_saved) {
        *failure = ModesFailure{ModesStep::read, terminal.modes_error};
        return false;
    }
    terminal.keyboard_mode = set_modes(keyboard_modes());
    if (!terminal.keyboard_mode) *failure = ModesFailure{ModesStep::set, errno};
    return terminal.keyboard_mode;
}

// A shell may have put its own modes on the terminal while the program was
// stopped (kill -STOP, then fg). The quiet modes are no key source's: in
// the background, or when they cannot be set, the run goes on without them,
// and they are put on once the run is in the foreground again (bg, then fg).
bool terminal_renew_keyboard_mode() {
    if (terminal.key_source != KeySource::terminal) {
        if (!terminal.keyboard_mode) enter_quiet_modes();
        else if (in_foreground()) set_modes(quiet_modes());
        return true;
    }
    if (!terminal.keyboard_mode) return true;
    return set_modes(keyboard_modes());
}

namespace {

// A terminal that has hung up (its window closed, its connection lost)
// keeps no modes for anyone: there is nothing to give back to it.
bool hung_up() {
    struct pollfd state = {terminal.fd, 0, 0};
    return poll(&state, 1, 0) > 0 && (state.revents & POLLHUP) != 0;
}

}  // namespace

// The quiet modes are given back only from the foreground: in the
// background the change would stop the run.
void terminal_restore_modes() {
    if (!terminal.keyboard_mode) return;
    if (terminal.key_source != KeySource::terminal && !in_foreground()) return;
    terminal.keyboard_mode = false;
    // Only the last giving back counts: one that failed at a stop is mended
    // by a later one that succeeds.
    int error = set_modes(terminal.found) ? 0 : errno;
    terminal.restore_error = error != 0 && hung_up() ? 0 : error;
}

int terminal_restore_error() { return terminal.restore_error; }

// Only async-signal-safe calls: this runs in the handler of a crash, in
// the middle of whatever the program was doing.
void terminal_restore_after_crash() {
    if (terminal.keyboard_mode) tcsetattr(terminal.fd, TCSANOW, &terminal.found);
    const char* show = terminal.strings.show_sequence;
    terminal_write_now(show, strlen(show));
}

void terminal_write_now(const char* bytes, size_t length) {
    if (!terminal_present() || length == 0) return;
    ssize_t ignored = write(terminal.fd, bytes, length);
    (void)ignored;
}

// A wait for the terminal to take output is woken by every signal, so the
// abandon check is asked again after each one; while the check would give
// the output up once the terminal stalls, the wait also ends when it has.
void terminal_write(const char* bytes, size_t length) {
    size_t done = 0;
    while (terminal_present() && done < length) {
        ssize_t n = write(terminal.fd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            last_output_taken_ms = wait_now_ms();
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            OutputWait wait = output_wait();
            int64_t stalled_ms = wait_now_ms() - last_output_taken_ms;
            if (wait == OutputWait::give_up) return;
            if (wait == OutputWait::give_up_when_stalled && stalled_ms >= kTerminalStalledMs) return;
            bool bounded = wait == OutputWait::give_up_when_stalled;
            wait_for_fd(terminal.fd, POLLOUT, bounded ? static_cast<int>(kTerminalStalledMs - stalled_ms) : -1);
        } else {
            terminal.gone = true;  // hung up: nothing more can be shown
        }
    }
}

void terminal_set_abandon_check(OutputWait (*check)()) { abandon_check = check; }
