// The controlling terminal: where the screen goes, where keys come from,
// its sequences from terminfo and the modes that are given back at the end.
#pragma once

#include "platform/posix/renderer.h"

#include <stddef.h>
#include <stdint.h>

enum class Terminfo : uint8_t { read, skipped };

enum class KeySource : uint8_t {
    terminal,  // the terminal, in its keyboard mode
    stream,    // standard input, a file or pipe: answers one a line
};

// Opens /dev/tty for the screen, reads its terminfo entry (the VT100 set
// when there is none, or with Terminfo::skipped) and decides where keys come
// from: the terminal when standard input is a terminal, standard input
// otherwise.
void terminal_open(Terminfo terminfo);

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
// False when the terminal's modes could not be read (at open) or the mode
// not set: no key could then be read as a key. `failure` says which, with
// the errno.
// When keys come from standard input instead, the terminal keeps the
// shell's modes with its echo off (its signal keys and line mode stay),
// and only while the run is in the terminal's foreground; this never
// fails.
enum class ModesStep : uint8_t { read, set };
struct ModesFailure {
    ModesStep step;
    int error;
};
bool terminal_enter_keyboard_mode(ModesFailure* failure);

// The keyboard mode set again, when it is on, after a stop. False when it
// could not be: the terminal is lost to the run.
bool terminal_renew_keyboard_mode();

// The terminal's modes exactly as found. Safe to call twice.
void terminal_restore_modes();

// The errno of a restore that failed, so the user can be told; 0 when the
// modes were given back.
int terminal_restore_error();

// From the handler of a crash: the modes as found and the cursor shown,
// with nothing but async-signal-safe calls.
void terminal_restore_after_crash();

// Writes all of `length` `bytes` to the terminal in one write where it can
// (an OutputFlush, for the display's output buffer). A
// terminal that has gone away is given up silently. Output that cannot go
// out yet (flow control, a stalled connection) is waited for, unless the
// abandon check (see below) says to give it up: then it is dropped.
void terminal_write(const char* bytes, size_t length);

// One write of what the terminal takes at once, never waiting: for the
// handler of a crash, async-signal-safe.
void terminal_write_now(const char* bytes, size_t length);

// What becomes of output the terminal cannot take yet: waited for, given
// up at once (the run is ending), or given up once the terminal has taken
// nothing for kTerminalStalledMs (a break request: a slow line still gets
// all of it, a stalled one holds nothing up).
enum class OutputWait : uint8_t { wait, give_up, give_up_when_stalled };
constexpr int kTerminalStalledMs = 500;

// Asked before and during every wait for the terminal to take output.
void terminal_set_abandon_check(OutputWait (*abandon_check)());
