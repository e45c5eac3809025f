// The tone of a BEL byte is the console's bell: it sounds with the console
// operation's output and needs no timer, so there is nothing to wait for or
// give back at the end.
#include "platform/tone.h"

#include "platform/windows/display.h"

void tone_install() {}

void tone_start(uint16_t, uint16_t, uint16_t) { display_queue_bell(); }

void tone_finish() {}

void tone_remove() {}
