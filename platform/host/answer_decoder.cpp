#include "platform/host/answer_decoder.h"

#include "platform/host/keystrokes.h"
#include "platform/host/utf8.h"

namespace {

constexpr uint8_t kMarkLittleFirst = 0xFF;  // FF FE
constexpr uint8_t kMarkBigFirst = 0xFE;     // FE FF
constexpr uint32_t kByteOrderMark = 0xFEFF;
constexpr uint32_t kEndOfFile = 0x1A;  // Ctrl-Z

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

AnswerFed give(Keystroke* key, Keystroke given) {
    *key = given;
    return AnswerFed::key;
}

// One decoded character as a keystroke; nothing when it gives none (the
// second half of CR LF, the UTF-8 mark at the start), the end at Ctrl-Z.
AnswerFed character_key(AnswerDecoder& decoder, uint32_t character, Keystroke* key) {
    bool at_start = decoder.at_start;
    decoder.at_start = false;
    if (character == kEndOfFile) {
        decoder.ended = true;
        return AnswerFed::end;
    }
    switch (line_end_of(decoder.line_ends, character)) {
    case LineEndByte::enter: return give(key, kEnterKeystroke);
    case LineEndByte::pair: return AnswerFed::nothing;
    case LineEndByte::none: break;
    }
    switch (character) {
    case kAsciiBackspace:
    case kAsciiDelete: return give(key, kBackspaceKeystroke);
    case kAsciiEscape: return give(key, kEscapeKeystroke);
    case kAsciiTab: return give(key, kTabKeystroke);
    case kByteOrderMark:
        if (at_start) return AnswerFed::nothing;
        break;
    default: break;
    }
    if (character < kAsciiDelete) return give(key, Keystroke{static_cast<uint8_t>(character), 0});
    return give(key, Keystroke{typed_character_byte(character), 0});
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

AnswerFed feed_utf8(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    if (decoder.continuation_left > 0) {
        if (utf8_is_continuation(byte)) {
            decoder.code_point = utf8_continued(decoder.code_point, byte);
            if (--decoder.continuation_left > 0) return AnswerFed::nothing;
            uint32_t character = decoder.code_point;
            bool well_formed = character >= kShortestForm[decoder.sequence_length] &&
                               character <= kHighestCodePoint && !is_surrogate(character);
            return well_formed ? character_key(decoder, character, key) : AnswerFed::nothing;
        }
        // A character cut short is dropped; the byte that cut it counts.
        decoder.continuation_left = 0;
    }
    if (byte < 0x80) return character_key(decoder, byte, key);
    start_utf8(decoder, byte);
    return AnswerFed::nothing;
}

// One UTF-16 unit; a surrogate pair is one character, half of one none.
AnswerFed feed_unit(AnswerDecoder& decoder, uint16_t unit, Keystroke* key) {
    uint16_t high = decoder.high_surrogate;
    decoder.high_surrogate = 0;
    if (is_high_surrogate(unit)) {
        decoder.high_surrogate = unit;
        return AnswerFed::nothing;
    }
    if (is_surrogate(unit)) {
        if (high == 0) return AnswerFed::nothing;
        uint32_t character = kSupplementaryFirst + ((static_cast<uint32_t>(high - kSurrogateFirst) << 10) |
                                                    static_cast<uint32_t>(unit - kLowSurrogateFirst));
        return character_key(decoder, character, key);
    }
    return character_key(decoder, unit, key);
}

// A unit's two bytes in the order they come.
uint16_t unit_of(AnswerEncoding encoding, uint8_t first, uint8_t second) {
    bool little = encoding == AnswerEncoding::utf16_little;
    uint8_t low = little ? first : second;
    uint8_t high = little ? second : first;
    return static_cast<uint16_t>(high << 8 | low);
}

AnswerFed feed_utf16(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    if (!decoder.unit_half) {
        decoder.unit_half = true;
        decoder.unit_first = byte;
        return AnswerFed::nothing;
    }
    decoder.unit_half = false;
    return feed_unit(decoder, unit_of(decoder.encoding, decoder.unit_first, byte), key);
}

bool is_utf16(AnswerEncoding encoding) {
    return encoding == AnswerEncoding::utf16_little || encoding == AnswerEncoding::utf16_big;
}

// The first bytes decide the encoding. FFh and FEh begin no UTF-8
// character, so when they begin no mark either, dropping them is what UTF-8
// decoding would have done.
AnswerFed feed_undecided(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    uint8_t first = decoder.mark_start;
    decoder.mark_start = 0;
    if (first == kMarkLittleFirst && byte == kMarkBigFirst) {
        decoder.encoding = AnswerEncoding::utf16_little;
        decoder.at_start = false;
        return AnswerFed::nothing;
    }
    if (first == kMarkBigFirst && byte == kMarkLittleFirst) {
        decoder.encoding = AnswerEncoding::utf16_big;
        decoder.at_start = false;
        return AnswerFed::nothing;
    }
    if (first == 0 && (byte == kMarkLittleFirst || byte == kMarkBigFirst)) {
        decoder.mark_start = byte;
        return AnswerFed::nothing;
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

AnswerFed answer_decoder_feed(AnswerDecoder& decoder, uint8_t byte, Keystroke* key) {
    if (decoder.ended) return AnswerFed::end;
    switch (decoder.encoding) {
    case AnswerEncoding::undecided: return feed_undecided(decoder, byte, key);
    case AnswerEncoding::utf8: return feed_utf8(decoder, byte, key);
    case AnswerEncoding::utf16_little:
    case AnswerEncoding::utf16_big: return feed_utf16(decoder, byte, key);
    }
    return AnswerFed::nothing;
}

uint8_t answer_decoder_pair_length(const AnswerDecoder& decoder) {
    bool mid_character = decoder.unit_half || decoder.continuation_left > 0 || decoder.mark_start != 0;
    if (decoder.ended || !decoder.line_ends.after_cr || mid_character) return 0;
    return is_utf16(decoder.encoding) ? 2 : 1;
}

bool answer_decoder_is_pair(const AnswerDecoder& decoder, const uint8_t* bytes) {
    if (is_utf16(decoder.encoding)) return unit_of(decoder.encoding, bytes[0], bytes[1]) == kAsciiLineFeed;
    return bytes[0] == kAsciiLineFeed;
}
