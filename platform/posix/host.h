// What the parts of the POSIX platform share: the terminal, the display's
// redraw, the signal wake-up and the printer port's end. The core never
// sees any of this.
#pragma once

#include "platform/posix/key_decoder.h"
#include "platform/posix/renderer.h"
#include "platform/system.h"

#include <stdint.h>

#include <string>

// ---- terminal.cpp: the controlling terminal ----

// Opens /dev/tty for the screen, reads its terminfo entry (the VT100 set
// when there is none) and decides where keys come from: the terminal when
// standard input is a terminal, standard input otherwise.
void terminal_open();

bool terminal_present();  // false: no controlling terminal, nothing is drawn
int terminal_key_fd();
KeySource terminal_key_source();
const TerminalStrings& terminal_strings();

struct TerminalSize {
    int rows;
    int columns;
};
TerminalSize terminal_size();

// Keyboard mode while the program runs, when keys come from the terminal:
// no echo and no line editing; Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q arrive as
// bytes; only the quit key Ctrl-\ still raises a signal (the break key).
void terminal_enter_keyboard_mode();

// The keyboard mode set again, when it is on, after a stop.
void terminal_renew_keyboard_mode();

// The terminal's modes exactly as found. Safe to call twice.
void terminal_restore_modes();

// From the handler of a crash: the modes as found and the cursor shown,
// with nothing but async-signal-safe calls.
void terminal_restore_after_crash();

// Writes all of `bytes` to the terminal in one write where it can. A
// terminal that has gone away is given up silently.
void terminal_write(const std::string& bytes);

// ---- video.cpp: the text memory shown on the terminal ----

// The mode from the terminal's width: 3 with 80 columns or more, 1 below.
void video_init();

// Forgets what the terminal shows and draws the whole screen again.
void video_redraw();

// The terminal's cursor shown where it stands, for a suspend.
void video_release_cursor();

// The BIOS cursor column (from 0): after the end, where the cursor stands.
uint8_t video_cursor_column();

// A BEL for the terminal with the next sync.
void video_queue_bell();

// ---- signals.cpp: signals as events of ordinary code ----

// The self-pipe that lets a signal wake a wait.
void signals_prepare();
void signals_install(FaultHandler on_fault, EndHandler on_end);
void signals_restore();  // safe to call twice

// Acts on what signal handlers have noted, outside any handler: SIGTERM and
// SIGHUP end the run (the end handler with 128 + the signal, no return),
// a SIGFPE sent from outside is reported as run-time error 11 (the fault
// handler, no return), SIGTSTP suspends with the terminal given back,
// SIGCONT sets the keyboard mode again, and SIGCONT and SIGWINCH draw the
// screen again.
void signals_service();

bool signals_break_take();

enum class WaitResult : uint8_t { ready, signalled, timed_out };

// Blocks until `fd` is ready for `events`, a signal arrives or `timeout_ms`
// passes (-1: no limit). Uses no processor while it waits. With `fd` -1
// only a signal or the time ends the wait.
WaitResult wait_for_fd(int fd, short events, int timeout_ms);

int64_t monotonic_ms();

// ---- printer.cpp: printer port 1 ----

// At the end: the one line about a port that could not be reached, then the
// spooler command's input closed and the command waited for. Returns the
// exit status, 57 when the command failed.
uint8_t printer_finish(uint8_t exit_status, bool cursor_mid_line);

// ---- main.cpp ----

const char* host_program_name();
