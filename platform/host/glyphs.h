// Code page 437, the PC display's character set, as Unicode glyphs.
//
// Every one of the 256 byte values has a visible glyph here, the smileys,
// arrows and box drawings of 00-1F and 7F-FF included, so no byte of text
// memory ever reaches a terminal as a control character.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr size_t kGlyphUtf8Max = 3;

// The Unicode code point a PC display shows for `byte`.
uint32_t cp437_code_point(uint8_t byte);

// The glyph of `byte` in UTF-8, 1 to 3 bytes, into `out`; returns the length.
size_t cp437_utf8(uint8_t byte, char out[kGlyphUtf8Max]);

// The byte from 80 to FF whose glyph is `code_point`, or -1 when the upper
// half of the character set has none.
int cp437_upper_byte_for(uint32_t code_point);
