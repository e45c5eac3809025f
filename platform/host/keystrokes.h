// The PC keystrokes that the hosted platforms' decoders give for the keys
// they all know (the terminal's bytes, the console's key events and the
// answers read from standard input), as INT 16h gives them, and the ASCII
// control bytes those keys arrive as.
#pragma once

#include "platform/host/glyphs.h"
#include "platform/keyboard.h"

#include <stdint.h>

constexpr uint8_t kAsciiNul = 0x00;
constexpr uint8_t kAsciiBackspace = 0x08;
constexpr uint8_t kAsciiTab = 0x09;
constexpr uint8_t kAsciiLineFeed = 0x0A;
constexpr uint8_t kAsciiCarriageReturn = 0x0D;
constexpr uint8_t kAsciiEscape = 0x1B;
constexpr uint8_t kAsciiSpace = 0x20;
constexpr uint8_t kAsciiDelete = 0x7F;

constexpr uint8_t kScanEscape = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;

constexpr Keystroke kEnterKeystroke = {kAsciiCarriageReturn, kScanEnter};
constexpr Keystroke kEscapeKeystroke = {kAsciiEscape, kScanEscape};
constexpr Keystroke kBackspaceKeystroke = {kAsciiBackspace, kScanBackspace};
constexpr Keystroke kTabKeystroke = {kAsciiTab, kScanTab};

// What a character above 127 gives as a key: its code page 437 byte, or FFh
// when the set lacks it, so that such a character still arrives as one key
// and an answer with it is never taken for one without it.
constexpr uint8_t kNotInCodePage = 0xFF;
inline uint8_t typed_character_byte(uint32_t code_point) {
    int upper = cp437_upper_byte_for(code_point);
    return upper >= 0 ? static_cast<uint8_t>(upper) : kNotInCodePage;
}
