// The interval timer and the speaker, for the tone of a BEL byte.
#pragma once

#include <stdint.h>

// Hooks the timer tick so that a tone can end by itself in the background.
void tone_install();

// Starts the speaker at PIT channel 2 divisor `pitch_divisor` and runs the
// timer at `timer_divisor` until `ticks` ticks have passed, then the speaker
// stops. A tone already playing is replaced.
void tone_start(uint16_t pitch_divisor, uint16_t timer_divisor, uint16_t ticks);

// Waits for a playing tone to end, then switches the speaker off and gives
// the timer its standard rate.
void tone_finish();

// Gives back the timer tick. Safe to call twice.
void tone_remove();
