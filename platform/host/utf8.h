// The shape of UTF-8 that the terminal's keys and the answers from standard
// input share: which bytes begin a character, how many bytes it takes and
// how its code point is gathered. What a decoder does with a byte that fits
// no character is its own. Pure.
#pragma once

#include <stdint.h>

// The first byte of a character: the bytes it takes in all (2 to 4) and the
// code point's bits it carries; `length` is 0 for a byte that begins none
// (a continuation byte, C0, C1, F5 and above). ASCII is not asked about.
struct Utf8Start {
    uint8_t length;
    uint32_t bits;
};

inline Utf8Start utf8_start(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return Utf8Start{2, uint32_t{byte} & 0x1F};
    if (byte >= 0xE0 && byte <= 0xEF) return Utf8Start{3, uint32_t{byte} & 0x0F};
    if (byte >= 0xF0 && byte <= 0xF4) return Utf8Start{4, uint32_t{byte} & 0x07};
    return Utf8Start{0, 0};
}

inline bool utf8_is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The code point gathered so far with a continuation byte's six bits added.
inline uint32_t utf8_continued(uint32_t code_point, uint8_t byte) { return code_point << 6 | (byte & 0x3F); }
