// The console: the screen buffer the dialogue is drawn on (CONOUT$, never
// standard output or error, which may be redirected), where keys come from,
// and the modes given back at the end.
#pragma once

#include <windows.h>

#include <stdint.h>

enum class KeySource : uint8_t {
    console,  // standard input is the console: key events
    stream,   // a file or pipe: answers one a line
    none,     // no standard input at all: its end at once
};

// Opens CONOUT$, notes the console's input and output modes, its cursor and
// its text's colours as found, and decides where keys come from. Called
// once at start, before anything is drawn.
void console_open();

bool console_present();  // false: no console, nothing is drawn
HANDLE console_output();
HANDLE console_key_handle();
KeySource console_key_source();

// The colours the console's text had at start (`color 1F` sets them): the
// PC's normal attribute, light grey on black, is drawn in these, so the
// dialogue stands in the console's own colours. Nothing changes them.
WORD console_normal_attributes();

// The visible part of the screen buffer and the buffer's size.
struct ConsoleWindow {
    SMALL_RECT window;
    COORD buffer;
};
bool console_window(ConsoleWindow* found);

// Keyboard mode while the program runs, when keys come from the console:
// no line input and no echo, and no processed input, so that Ctrl-C is an
// ordinary key; size events come in as input. Quick-edit and insert mode
// stay as found. False, with the Windows error, when the console's input
// mode could not be set: no key could then be read as a key.
bool console_enter_keyboard_mode(DWORD* error);

// The input and output modes and the cursor's size and visibility exactly
// as found. Safe to call twice.
void console_restore();

// The console's bell.
void console_bell();
