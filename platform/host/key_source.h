// Where a hosted platform's keystrokes come from: its terminal or console,
// or standard input when that is a file or a pipe. Each hosted platform
// implements it in its own key_source.cpp; platform/host/keyboard.cpp keeps
// the BIOS keyboard buffer's rules over it.
#pragma once

#include "platform/keyboard.h"

#include <stdint.h>

enum class KeyTaken : uint8_t {
    key,       // the next keystroke
    none_yet,  // nothing more has come yet
    ended,     // standard input has ended: nothing ever comes again
    gone,      // the terminal or console has gone away: the run ends as on a
               // hang-up, which is noted already
};

// Takes the next keystroke, without blocking.
KeyTaken key_source_take(Keystroke* key);

// Blocks until a keystroke may have come or a wake-up came (a signal, a
// console event). It may return early.
void key_source_wait();

// Hands on what came from outside the run (platform/host/
// whole_sequences.h, Ends::acted_on): a noted end does not return.
void key_source_service();

// Tests and clears the break request.
bool key_source_break_take();
