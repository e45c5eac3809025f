// The wait for a key before the end, on the console
// (platform/windows/close_prompt.h).
#pragma once

// True when the console closes with the program and a person can press a
// key; only at the first call, so that one end waits once.
bool close_wait_due();

// Shows the words of the wait below everything shown, waits for a key (a
// modifier alone is none; Ctrl-Break is one too, and the window's close
// ends the wait), then takes the words back, so that a window that stays
// shows the last screen as it was. Called at the end, after the last
// screen and the port's lines, while the console is still in the keyboard
// mode (Ctrl-C is a key) and the control handler is still installed.
void close_wait_for_key();
