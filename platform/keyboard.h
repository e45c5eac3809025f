// The PC keyboard: the BIOS keyboard buffer (INT 16h) and the break request
// that the keyboard hook sets when the user presses Ctrl-Break.
#pragma once

#include <stdint.h>

// One keystroke as INT 16h AH=00h gives it: the character code, or 0 with the
// key's scan code for keys without a character.
struct Keystroke {
    uint8_t character;  // AL
    uint8_t scan;       // AH
};

constexpr uint8_t kScanLeftArrow = 75;

// INT 16h AH=01h: true when a keystroke is waiting in the buffer.
bool keyboard_key_waiting();

// INT 16h AH=00h: takes the next keystroke. Only called after
// keyboard_key_waiting() said one is there.
Keystroke keyboard_read_key();

// Gives the processor away until a keystroke or a break request may have
// arrived. It may return early, but never spins; callers test again.
void keyboard_idle();

// Tests and clears the break request in one step. The keyboard hook (or
// whatever stands for it on the platform) sets it at any moment; nothing else
// clears it. It is also the point where a platform raises a fault noted
// while it could not be raised: on DOS, a critical error that DOS reported
// since the last test goes to the fault handler here and does not return.
bool break_request_take();
