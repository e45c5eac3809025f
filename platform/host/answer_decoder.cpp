#include "platform/host/answer_decoder.h"

#include "platform/host/keystrokes.h"
#include "platform/host/utf8.h"

namespace {

constexpr uint8_t kMarkLittleFirst = 0xFF;  // FF FE
constexpr uint8_t kMarkBigFirst = 0xFE;     // FE FF
constexpr uint32_t kByteOrderMark = 0xFEFF;

constexpr uint32_t kHighestCodePoint = 0x10FFFF;
constexpr uint32_t kSurrogateFirst = 0xD800;
constexpr uint32_t kSurrogateLast = 0xDFFF;
constexpr uint16_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kSupplementaryFirst = 0x10000;

// The smallest code point a UTF-8 sequence of each length may carry; a
// smaller one is an overlong form.
constexpr uint32_t kShortestForm[] = {0, 0, 0x80, 0x800, 0x10000};

bool is_surrogate(uint32_t unit) { return unit >= kSurrogateFirst && unit <= kSurrogateLast; }
bool is_high_surrogate(uint32_t unit) { return unit >= kSurrogateFirst && unit < kLowSurrogateFirst; }

// One decoded character as a keystroke; false when it gives none (the
// second half of CR LF, the UTF-8 mark at the start).
bool character_key(AnswerDecoder& decoder, uint32_t character, Keystroke* key) {
    bool at_start = decoder.at_start;
    decoder.at_start = false;
    switch (line_end_of(decoder.line_ends, character)) {
    case LineEndByte::enter: *key = kEnterKeystroke; return true;
    case LineEndByte::pair: return false;
    case LineEndByte::none: break;
    }
    switch (character) {
    case kAsciiBackspace:
    case kAsciiDelete: *key = kBackspaceKeystroke; return true;
    case kAsciiEscape: *key = kEscapeKeystroke; return true;
    case kAsciiTab: *key = kTabKeystroke; return true;
    case kByteOrderMark:
        if (at_start) return false;
        break;
    default: break;
    }
    if (character < kAsciiDelete) {
        *key = Keystroke{static_cast<uint8_t>(character), 0};
    } else {
        *key = Keystroke{typed_character_byte(character), 0};
    }
    return true;
}

// The first byte of a UTF-8 character: the bytes that follow it are
// waited for; a byte that begins none is dropped.
void start_utf8(AnswerDecoder& decoder, uint8_t byte) {
    Utf8Start start = utf8_start(byte);
    if (start.length == 0) return;
    decoder.code_point = start.bits;
    decoder.sequence_length = start.length;
    decoder.continuation_left = static_cast<uint8_t>(start.length - 1);
}

bool feed_utf8(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    if (decoder.continuation_left > 0) {
        if (utf8_is_continuation(byte)) {
            decoder.code_point = utf8_continued(decoder.code_point, byte);
            if (--decoder.continuation_left > 0) return false;
            uint32_t character = decoder.code_point;
            bool well_formed = character >= kShortestForm[decoder.sequence_length] &&
                               character <= kHighestCodePoint && !is_surrogate(character);
            return well_formed && character_key(decoder, character, key);
        }
        // A character cut short is dropped; the byte that cut it counts.
        decoder.continuation_left = 0;
    }
    if (byte < 0x80) return character_key(decoder, byte, key);
    start_utf8(decoder, byte);
    return false;
}

// One UTF-16 unit; a surrogate pair is one character, half of one none.
bool feed_unit(AnswerDecoder& decoder, uint16_t unit, Keystroke* key) {
    uint16_t high = decoder.high_surrogate;
    decoder.high_surrogate = 0;
    if (is_high_surrogate(unit)) {
        decoder.high_surrogate = unit;
        return false;
    }
    if (is_surrogate(unit)) {
        if (high == 0) return false;
        uint32_t character = kSupplementaryFirst + ((static_cast<uint32_t>(high - kSurrogateFirst) << 10) |
                                                    static_cast<uint32_t>(unit - kLowSurrogateFirst));
        return character_key(decoder, character, key);
    }
    return character_key(decoder, unit, key);
}

bool feed_utf16(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    if (!decoder.unit_half) {
        decoder.unit_half = true;
        decoder.unit_first = byte;
        return false;
    }
    decoder.unit_half = false;
    bool little = decoder.encoding == AnswerEncoding::utf16_little;
    uint8_t low = little ? decoder.unit_first : byte;
    uint8_t high = little ? byte : decoder.unit_first;
    return feed_unit(decoder, static_cast<uint16_t>(high << 8 | low), key);
}

// The first bytes decide the encoding. FFh and FEh begin no UTF-8
// character, so when they begin no mark either, dropping them is what UTF-8
// decoding would have done.
bool feed_undecided(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    uint8_t first = decoder.mark_start;
    decoder.mark_start = 0;
    if (first == kMarkLittleFirst && byte == kMarkBigFirst) {
        decoder.encoding = AnswerEncoding::utf16_little;
        decoder.at_start = false;
        return false;
    }
    if (first == kMarkBigFirst && byte == kMarkLittleFirst) {
        decoder.encoding = AnswerEncoding::utf16_big;
        decoder.at_start = false;
        return false;
    }
    if (first == 0 && (byte == kMarkLittleFirst || byte == kMarkBigFirst)) {
        decoder.mark_start = byte;
        return false;
    }
    decoder.encoding = AnswerEncoding::utf8;
    return feed_utf8(decoder, byte, key);
}

}  // namespace

void answer_decoder_reset(AnswerDecoder& decoder) {
    decoder = AnswerDecoder{};
    decoder.encoding = AnswerEncoding::undecided;
    decoder.at_start = true;
}

bool answer_decoder_feed(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    switch (decoder.encoding) {
    case AnswerEncoding::undecided: return feed_undecided(decoder, byte, key);
    case AnswerEncoding::utf8: return feed_utf8(decoder, byte, key);
    case AnswerEncoding::utf16_little:
    case AnswerEncoding::utf16_big: return feed_utf16(decoder, byte, key);
    }
    return false;
}
