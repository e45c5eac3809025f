#include "platform/windows/key_events.h"

#include "platform/host/keystrokes.h"

namespace {

constexpr uint8_t kScanCtrlLeft = 0x73;
constexpr uint8_t kScanAltLeft = 0x9B;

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
        *key = kEscapeKeystroke;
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
    uint8_t character = event.character < 0x80 ? low_byte(event.character) : typed_character_byte(event.character);
    *key = Keystroke{character, scan};
    return true;
}
