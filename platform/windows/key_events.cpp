#include "platform/windows/key_events.h"

#include "platform/host/glyphs.h"

namespace {

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kNotInCodePage = 0xFF;

constexpr uint8_t kScanEscape = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanCtrlLeft = 0x73;
constexpr uint8_t kScanAltLeft = 0x9B;

constexpr Keystroke kEscapeKey = {kEscape, kScanEscape};
constexpr Keystroke kBackspaceKey = {kBackspace, kScanBackspace};
constexpr Keystroke kEnterKey = {kCarriageReturn, kScanEnter};

constexpr uint32_t kAltPressed = kLeftAltPressed | kRightAltPressed;
constexpr uint32_t kCtrlPressed = kLeftCtrlPressed | kRightCtrlPressed;

bool is_shift_or_lock(uint16_t virtual_key) {
    switch (virtual_key) {
    case kVirtualShift:
    case kVirtualControl:
    case kVirtualMenu:
    case kVirtualCapital:
    case kVirtualLeftWindows:
    case kVirtualRightWindows:
    case kVirtualNumLock:
    case kVirtualScroll: return true;
    default: return virtual_key >= kVirtualLeftShift && virtual_key <= kVirtualRightMenu;
    }
}

// A character above 127 as the PC's byte for it.
uint8_t code_page_byte(uint32_t code_point) {
    int upper = cp437_upper_byte_for(code_point);
    return static_cast<uint8_t>(upper >= 0 ? upper : kNotInCodePage);
}

uint8_t low_byte(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }

bool is_high_surrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

Keystroke left_key(uint32_t control_keys) {
    if (control_keys & kCtrlPressed) return Keystroke{0, kScanCtrlLeft};
    if (control_keys & kAltPressed) return Keystroke{0, kScanAltLeft};
    return Keystroke{0, kScanLeftArrow};
}

}  // namespace

bool key_event_keystroke(const ConsoleKeyEvent& event, Keystroke* key) {
    if (event.direction != KeyDirection::down) return false;
    uint8_t scan = low_byte(event.scan);
    if (event.virtual_key == kVirtualEscape) {
        *key = kEscapeKey;
        return true;
    }
    if (event.virtual_key == kVirtualLeft && event.character == 0) {
        *key = left_key(event.control_keys);
        return true;
    }
    if (event.character == 0) {
        if (is_shift_or_lock(event.virtual_key)) return false;
        *key = Keystroke{0, scan};
        return true;
    }
    // AltGr is Ctrl and Alt together and types characters; Alt alone gives
    // the PC's Alt keys, which have no character.
    uint32_t alt = event.control_keys & kAltPressed;
    if (alt != 0 && (event.control_keys & kCtrlPressed) == 0) {
        *key = Keystroke{0, scan};
        return true;
    }
    // A character beyond the first 64K comes as two events: the first half
    // gives nothing, the second the one key the PC's set has no byte for.
    if (is_high_surrogate(event.character)) return false;
    if (is_low_surrogate(event.character)) {
        *key = Keystroke{kNotInCodePage, 0};
        return true;
    }
    uint8_t character = event.character < 0x80 ? low_byte(event.character) : code_page_byte(event.character);
    *key = Keystroke{character, scan};
    return true;
}

void stream_decoder_reset(StreamDecoder& decoder) { decoder = StreamDecoder{}; }

bool stream_decoder_feed(StreamDecoder& decoder, uint8_t byte, Keystroke* key) {
    bool after_cr = decoder.after_cr;
    decoder.after_cr = false;
    if (decoder.continuation_left > 0) {
        if ((byte & 0xC0) == 0x80) {
            decoder.code_point = (decoder.code_point << 6) | (byte & 0x3F);
            if (--decoder.continuation_left > 0) return false;
            *key = Keystroke{code_page_byte(decoder.code_point), 0};
            return true;
        }
        // A broken character is dropped; the byte that broke it counts.
        decoder.continuation_left = 0;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        decoder.code_point = byte & 0x1F;
        decoder.continuation_left = 1;
        return false;
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        decoder.code_point = byte & 0x0F;
        decoder.continuation_left = 2;
        return false;
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        decoder.code_point = byte & 0x07;
        decoder.continuation_left = 3;
        return false;
    }
    switch (byte) {
    case kCarriageReturn:
        decoder.after_cr = true;
        *key = kEnterKey;
        return true;
    case kLineFeed:
        if (after_cr) return false;
        *key = kEnterKey;
        return true;
    case kBackspace:
    case kDelete: *key = kBackspaceKey; return true;
    case kEscape: *key = kEscapeKey; return true;
    case kTab: *key = Keystroke{kTab, kScanTab}; return true;
    default: break;
    }
    if (byte >= 0x80) return false;  // a byte that starts no UTF-8 character
    *key = Keystroke{byte, 0};
    return true;
}
