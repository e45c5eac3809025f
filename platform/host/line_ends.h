// CR, LF and CR LF each end a line, for the terminal's keys and the
// answers from standard input alike: a terminal in new-line mode or a
// pasted text sends CR LF for one Enter, and a terminal's line mode turns
// the Enter of keys typed ahead into LF.
#pragma once

#include "platform/host/keystrokes.h"

#include <stdint.h>

struct LineEnds {
    bool after_cr = false;  // the last character was CR, so an LF is its pair
};

enum class LineEndByte : uint8_t {
    none,   // not a line end
    enter,  // a line end: Enter
    pair,   // the LF of a CR LF pair: nothing
};

// What `character`, the next one in turn, is.
inline LineEndByte line_end_of(LineEnds& ends, uint32_t character) {
    bool after_cr = ends.after_cr;
    ends.after_cr = character == kAsciiCarriageReturn;
    if (character == kAsciiCarriageReturn) return LineEndByte::enter;
    if (character != kAsciiLineFeed) return LineEndByte::none;
    return after_cr ? LineEndByte::pair : LineEndByte::enter;
}
