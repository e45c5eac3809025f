/*
 * Turns the tests' keys into the character and scan code of a PC keyboard, and typed text into
 * such keys. typed_keys makes a Key of each byte; pc_keystroke then answers a named key from a
 * fixed pair and looks a plain character up in the keyboard rows. The tables are constant and no
 * state is kept between calls.
 */
#include "tests/pc_keystrokes.h"

#include <cstring>

namespace {

// The rows of a US keyboard, unshifted and shifted, with the scan code of
// each row's first key.
struct KeyRow {
    const char* unshifted;
    const char* shifted;
    uint8_t first_scan;
};

// Scan codes rise by one along a row, so a key's place in the string is its offset: 'e' is at 2 in
// the second row, 0x10 + 2 = 0x12. Both strings of a row must list the keys in the same order.
constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};
constexpr uint8_t kSpaceScan = 0x39;

uint8_t scan_of(uint8_t character) {
    if (character == ' ') return kSpaceScan;
    // strchr also finds the terminating NUL. Without this line character 0 would match at place 12
    // of the first row and get 0x0E, the scan code of Backspace.
    if (character == 0) return 0;
    for (const KeyRow& row : kKeyRows) {
        for (const char* keys : {row.unshifted, row.shifted}) {
            const char* at = std::strchr(keys, character);
            if (at != nullptr) return static_cast<uint8_t>(row.first_scan + (at - keys));
        }
    }
    return 0;
}

}  // namespace

PcKeystroke pc_keystroke(Key key) {
    switch (key.name) {
    case KeyName::character: return PcKeystroke{key.character, scan_of(key.character)};
    case KeyName::enter: return PcKeystroke{0x0D, 0x1C};
    case KeyName::backspace: return PcKeystroke{0x08, 0x0E};
    case KeyName::ctrl_h: return PcKeystroke{0x08, 0x23};
    case KeyName::ctrl_backspace: return PcKeystroke{0x7F, 0x0E};
    case KeyName::escape: return PcKeystroke{0x1B, 0x01};
    case KeyName::tab: return PcKeystroke{0x09, 0x0F};
    case KeyName::ctrl_c: return PcKeystroke{0x03, 0x2E};
    case KeyName::ctrl_q: return PcKeystroke{0x11, 0x10};
    case KeyName::ctrl_s: return PcKeystroke{0x13, 0x1F};
    case KeyName::ctrl_z: return PcKeystroke{0x1A, 0x2C};
    case KeyName::left_arrow: return PcKeystroke{0, 0x4B};
    case KeyName::right_arrow: return PcKeystroke{0, 0x4D};
    case KeyName::up_arrow: return PcKeystroke{0, 0x48};
    case KeyName::down_arrow: return PcKeystroke{0, 0x50};
    case KeyName::home: return PcKeystroke{0, 0x47};
    case KeyName::delete_key: return PcKeystroke{0, 0x53};
    case KeyName::f1: return PcKeystroke{0, 0x3B};
    case KeyName::f5: return PcKeystroke{0, 0x3F};
    }
    // Reached by a value that no case names. The switch has no default, so a compiler can warn of
    // a KeyName left out.
    return PcKeystroke{0, 0};
}

Keys typed_keys(const std::string& typed) {
    Keys keys;
    // Unsigned, so that a byte such as 0x82 stays 0x82 and does not turn negative.
    for (unsigned char c : typed) {
        switch (c) {
        case '\r': keys.push_back(kEnter); break;
        case '\b': keys.push_back(kBackspace); break;
        case '\x1b': keys.push_back(kEscape); break;
        case '\x03': keys.push_back(kCtrlC); break;
        case '\t': keys.push_back(kTab); break;
        default: keys.push_back(Key{KeyName::character, c}); break;
        }
    }
    return keys;
}
