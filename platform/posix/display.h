// The display on a terminal: display_sync() hands the displayed page to the
// renderer (or the line renderer) and writes what changed in one write;
// display_redraw() forgets what the terminal shows and draws the whole
// screen again.
#pragma once

#include "platform/host/display.h"
#include "platform/posix/signals.h"

// The terminal's cursor shown where it stands, for a suspend.
void display_release_cursor();

// At the end of the run, once: the terminal's cursor to the start of a
// fresh line below everything shown, where the shell's next output starts.
void display_finish();

// With no terminal to show it on, the last line shown (the error report, a
// start-up check's message) on standard error, as a line of its own after
// the program's name; with a terminal, nothing.
void display_last_line_to_standard_error();

// display_finish() from the handler of a crash, with nothing but
// async-signal-safe calls. In the middle of a render what the terminal
// shows is not yet what the renderer's state says: then it returns false,
// having done nothing, when the crash can wait (the caller acts on it again
// once the render is done), and writes nothing when it cannot.
bool display_finish_after_crash(CrashWait wait);
