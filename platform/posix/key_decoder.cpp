#include "platform/posix/key_decoder.h"

#include "platform/host/keystrokes.h"
#include "platform/host/utf8.h"

#include <string.h>

namespace {

constexpr uint8_t kScanTwo = 0x03;  // Ctrl-2 gives NUL on a PC

constexpr Keystroke kIgnoredKey = {0, 0};

// The PC's extended keys, each with its scan code plain (or with Shift),
// with Shift where that differs, with Ctrl and with Alt.
enum class Extended : uint8_t {
    up, down, right, left, centre, home, end, insert, del, page_up, page_down,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, back_tab, none
};

struct ExtendedScans {
    uint8_t plain, shift, ctrl, alt;
};

constexpr ExtendedScans kExtendedScans[] = {
    {0x48, 0x48, 0x8D, 0x98},  // up
    {0x50, 0x50, 0x91, 0xA0},  // down
    {0x4D, 0x4D, 0x74, 0x9D},  // right
    {kScanLeftArrow, kScanLeftArrow, 0x73, 0x9B},  // left
    {0x4C, 0x4C, 0x8F, 0x00},  // centre of the keypad
    {0x47, 0x47, 0x77, 0x97},  // home
    {0x4F, 0x4F, 0x75, 0x9F},  // end
    {0x52, 0x52, 0x92, 0xA2},  // insert
    {0x53, 0x53, 0x93, 0xA3},  // delete
    {0x49, 0x49, 0x84, 0x99},  // page up
    {0x51, 0x51, 0x76, 0xA1},  // page down
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},  // F1 to F10
    {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},  // F11, F12
    {kScanTab, kScanTab, 0x94, 0xA5},  // Shift-Tab
};

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl.
enum Modifier : uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };

Keystroke extended_key(Extended key, uint8_t modifiers) {
    if (key == Extended::none) return kIgnoredKey;
    const ExtendedScans& scans = kExtendedScans[static_cast<uint8_t>(key)];
    uint8_t scan = scans.plain;
    if (modifiers & kCtrl) {
        scan = scans.ctrl;
    } else if (modifiers & kAlt) {
        scan = scans.alt;
    } else if (modifiers & kShift) {
        scan = scans.shift;
    }
    return Keystroke{0, scan};
}

// Scan codes of the main block, by the keys' rows, unshifted and shifted.
struct KeyRow {
    uint8_t first_scan;
    const char* plain;
    const char* shifted;
};

constexpr KeyRow kKeyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

uint8_t scan_of_character(uint8_t character) {
    if (character == ' ') return 0x39;
    if (character == 0) return 0;
    for (const KeyRow& row : kKeyRows) {
        const char* found = strchr(row.plain, character);
        if (found != nullptr) return static_cast<uint8_t>(row.first_scan + (found - row.plain));
        found = strchr(row.shifted, character);
        if (found != nullptr) return static_cast<uint8_t>(row.first_scan + (found - row.shifted));
    }
    return 0;
}

// A control byte as the PC's Ctrl key gives it: Ctrl-A is 1 with A's scan.
// CR, Backspace and Escape never come here: the decoder takes them first.
Keystroke control_key(uint8_t byte) {
    switch (byte) {
    case kAsciiNul: return Keystroke{0, kScanTwo};
    case kAsciiTab: return kTabKeystroke;
    case 0x1C: return Keystroke{0x1C, 0x2B};
    case 0x1D: return Keystroke{0x1D, 0x1B};
    case 0x1E: return Keystroke{0x1E, 0x07};
    case 0x1F: return Keystroke{0x1F, 0x0C};
    default: return Keystroke{byte, scan_of_character(static_cast<uint8_t>('a' + byte - 1))};
    }
}

void push(KeyDecoder& decoder, Keystroke key) {
    if (decoder.queue_length == kDecoderQueueMax) return;  // the caller takes keys after every byte
    decoder.queue[(decoder.queue_head + decoder.queue_length) % kDecoderQueueMax] = key;
    ++decoder.queue_length;
}

void to_ground(KeyDecoder& decoder) {
    decoder.state = DecoderState::ground;
    decoder.param_length = 0;
    decoder.broken = false;
}

// The numbers of a parameter string "a;b": the first (default 1) and the
// modifier bits of the second.
struct Params {
    unsigned number;
    uint8_t modifiers;
    bool well_formed;
};

Params parse_params(const KeyDecoder& decoder) {
    Params params{0, 0, true};
    unsigned values[2] = {0, 0};
    bool present[2] = {false, false};
    unsigned index = 0;
    for (uint8_t i = 0; i < decoder.param_length; ++i) {
        uint8_t c = decoder.params[i];
        if (c >= '0' && c <= '9') {
            if (index < 2) {
                values[index] = values[index] * 10 + (c - '0');
                if (values[index] > 999) params.well_formed = false;
                present[index] = true;
            }
        } else if (c == ';') {
            ++index;
        } else {
            params.well_formed = false;  // private markers such as ? < = >
        }
    }
    if (index > 1) params.well_formed = false;
    params.number = present[0] ? values[0] : 1;
    unsigned modifier = present[1] ? values[1] : 1;
    if (modifier < 1 || modifier > 16) params.well_formed = false;
    params.modifiers = static_cast<uint8_t>((modifier - 1) & 0x07);
    return params;
}

// The keys of the "ESC [ n ~" form.
Extended tilde_key(unsigned number) {
    switch (number) {
    case 1: case 7: return Extended::home;
    case 2: return Extended::insert;
    case 3: return Extended::del;
    case 4: case 8: return Extended::end;
    case 5: return Extended::page_up;
    case 6: return Extended::page_down;
    case 11: return Extended::f1;
    case 12: return Extended::f2;
    case 13: return Extended::f3;
    case 14: return Extended::f4;
    case 15: return Extended::f5;
    case 17: return Extended::f6;
    case 18: return Extended::f7;
    case 19: return Extended::f8;
    case 20: return Extended::f9;
    case 21: return Extended::f10;
    case 23: return Extended::f11;
    case 24: return Extended::f12;
    default: return Extended::none;
    }
}

// Final bytes shared by CSI and SS3.
Extended letter_key(uint8_t final_byte) {
    switch (final_byte) {
    case 'A': return Extended::up;
    case 'B': return Extended::down;
    case 'C': return Extended::right;
    case 'D': return Extended::left;
    case 'E': return Extended::centre;
    case 'H': return Extended::home;
    case 'F': return Extended::end;
    case 'P': return Extended::f1;
    case 'Q': return Extended::f2;
    case 'R': return Extended::f3;
    case 'S': return Extended::f4;
    default: return Extended::none;
    }
}

// rxvt's lower-case arrows: Shift after CSI, Ctrl after SS3.
Extended rxvt_arrow(uint8_t final_byte) {
    switch (final_byte) {
    case 'a': return Extended::up;
    case 'b': return Extended::down;
    case 'c': return Extended::right;
    case 'd': return Extended::left;
    default: return Extended::none;
    }
}

Keystroke finish_csi(const KeyDecoder& decoder, uint8_t final_byte) {
    Params params = parse_params(decoder);
    if (decoder.broken || !params.well_formed) return kIgnoredKey;
    switch (final_byte) {
    case '~': return extended_key(tilde_key(params.number), params.modifiers);
    case '$': return extended_key(tilde_key(params.number), kShift);
    case '^': return extended_key(tilde_key(params.number), kCtrl);
    case '@': return extended_key(tilde_key(params.number), kCtrl | kShift);
    case 'Z': return extended_key(Extended::back_tab, 0);
    case 'a': case 'b': case 'c': case 'd': return extended_key(rxvt_arrow(final_byte), kShift);
    default:
        // "ESC [ 2 A" is no key; the letters take no number but 1.
        if (params.number != 1) return kIgnoredKey;
        return extended_key(letter_key(final_byte), params.modifiers);
    }
}

// The keypad in application mode sends SS3 with these finals.
Keystroke keypad_key(uint8_t final_byte) {
    if (final_byte == 'M') return kEnterKeystroke;
    static const char kKeypad[] = "*+,-./0123456789";  // SS3 j to y
    if (final_byte >= 'j' && final_byte <= 'y') {
        uint8_t character = static_cast<uint8_t>(kKeypad[final_byte - 'j']);
        return Keystroke{character, scan_of_character(character)};
    }
    if (final_byte == 'X') return Keystroke{'=', scan_of_character('=')};
    return kIgnoredKey;
}

Keystroke finish_ss3(const KeyDecoder& decoder, uint8_t final_byte) {
    Params params = parse_params(decoder);
    if (decoder.broken || !params.well_formed || params.number != 1) return kIgnoredKey;
    Extended key = letter_key(final_byte);
    if (key != Extended::none) return extended_key(key, params.modifiers);
    key = rxvt_arrow(final_byte);
    if (key != Extended::none) return extended_key(key, kCtrl);
    return keypad_key(final_byte);
}

Keystroke alt_key(uint8_t byte) {
    uint8_t scan = scan_of_character(byte);
    if (byte >= '0' && byte <= '9') scan = byte == '0' ? 0x81 : static_cast<uint8_t>(0x78 + byte - '1');
    return Keystroke{0, scan};
}

void collect_param(KeyDecoder& decoder, uint8_t byte) {
    if (decoder.param_length == kDecoderParamMax) {
        decoder.broken = true;
        return;
    }
    decoder.params[decoder.param_length++] = byte;
}

void feed_ground(KeyDecoder& decoder, uint8_t byte);

// What opened the sequence: ESC [ or ESC O.
enum class Introducer : uint8_t { csi, ss3 };

// Parameter bytes 30-3F, intermediates 20-2F, a final 40-7E. rxvt ends
// modified keys in '$', an intermediate by the grammar, so '$' right after
// digits counts as a final.
void feed_sequence(KeyDecoder& decoder, uint8_t byte, Introducer introducer) {
    bool ss3 = introducer == Introducer::ss3;
    if (byte >= 0x30 && byte <= 0x3F) {
        collect_param(decoder, byte);
        return;
    }
    if (byte == '$' && !ss3 && decoder.param_length > 0) {
        push(decoder, finish_csi(decoder, byte));
        to_ground(decoder);
        return;
    }
    if (byte >= 0x20 && byte <= 0x2F) {
        decoder.broken = true;  // no key of ours has intermediates
        return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        push(decoder, ss3 ? finish_ss3(decoder, byte) : finish_csi(decoder, byte));
        to_ground(decoder);
        return;
    }
    // A control byte or a non-ASCII byte breaks the sequence off; the byte
    // itself is input of its own.
    push(decoder, kIgnoredKey);
    to_ground(decoder);
    feed_ground(decoder, byte);
}

void feed_escape(KeyDecoder& decoder, uint8_t byte) {
    if (byte == '[') {
        decoder.state = DecoderState::csi;
    } else if (byte == 'O') {
        decoder.state = DecoderState::ss3;
    } else if (byte == kAsciiEscape) {
        push(decoder, kEscapeKeystroke);  // the first ESC stood alone; the second may start a sequence
    } else if (byte >= 0x20 && byte < 0x7F) {
        push(decoder, alt_key(byte));
        to_ground(decoder);
    } else if (byte >= 0x80) {
        push(decoder, kEscapeKeystroke);
        to_ground(decoder);
        feed_ground(decoder, byte);
    } else {
        push(decoder, kIgnoredKey);  // Alt with a control key
        to_ground(decoder);
    }
}

void feed_utf8(KeyDecoder& decoder, uint8_t byte) {
    if (!utf8_is_continuation(byte)) {
        push(decoder, kIgnoredKey);  // a character cut short
        to_ground(decoder);
        feed_ground(decoder, byte);
        return;
    }
    decoder.code_point = utf8_continued(decoder.code_point, byte);
    if (--decoder.continuation_left > 0) return;
    push(decoder, Keystroke{typed_character_byte(decoder.code_point), 0});
    to_ground(decoder);
}

void start_utf8(KeyDecoder& decoder, uint8_t byte) {
    Utf8Start start = utf8_start(byte);
    if (start.length == 0) {
        push(decoder, kIgnoredKey);  // a stray continuation byte or no UTF-8 at all
        return;
    }
    decoder.code_point = start.bits;
    decoder.continuation_left = static_cast<uint8_t>(start.length - 1);
    decoder.state = DecoderState::utf8;
}

void feed_ground(KeyDecoder& decoder, uint8_t byte) {
    LineEndByte line_end = line_end_of(decoder.line_ends, byte);
    if (line_end == LineEndByte::pair) return;
    if (line_end == LineEndByte::enter) {
        push(decoder, kEnterKeystroke);
    } else if (byte == kAsciiEscape) {
        decoder.state = DecoderState::escape;
    } else if (byte == kAsciiDelete || byte == kAsciiBackspace) {
        push(decoder, kBackspaceKeystroke);
    } else if (byte < kAsciiSpace) {
        push(decoder, control_key(byte));
    } else if (byte < kAsciiDelete) {
        push(decoder, Keystroke{byte, scan_of_character(byte)});
    } else {
        start_utf8(decoder, byte);
    }
}

}  // namespace

void key_decoder_reset(KeyDecoder& decoder) {
    decoder = KeyDecoder{};
    to_ground(decoder);
}

void key_decoder_feed(KeyDecoder& decoder, uint8_t byte) {
    switch (decoder.state) {
    case DecoderState::ground: feed_ground(decoder, byte); break;
    case DecoderState::escape: feed_escape(decoder, byte); break;
    case DecoderState::csi:
        if (byte == '[' && decoder.param_length == 0 && !decoder.broken) {
            decoder.state = DecoderState::csi_linux;
        } else {
            feed_sequence(decoder, byte, Introducer::csi);
        }
        break;
    case DecoderState::csi_linux:
        if (byte >= 'A' && byte <= 'E') {
            push(decoder, extended_key(static_cast<Extended>(static_cast<uint8_t>(Extended::f1) + (byte - 'A')), 0));
            to_ground(decoder);
        } else {
            push(decoder, kIgnoredKey);
            to_ground(decoder);
            if (byte < 0x20 || byte >= 0x7F) feed_ground(decoder, byte);
        }
        break;
    case DecoderState::ss3: feed_sequence(decoder, byte, Introducer::ss3); break;
    case DecoderState::utf8: feed_utf8(decoder, byte); break;
    }
}

void key_decoder_timeout(KeyDecoder& decoder) {
    switch (decoder.state) {
    case DecoderState::ground: return;
    case DecoderState::escape: push(decoder, kEscapeKeystroke); break;
    default: push(decoder, kIgnoredKey); break;
    }
    to_ground(decoder);
}

bool key_decoder_pending(const KeyDecoder& decoder) { return decoder.state != DecoderState::ground; }

bool key_decoder_take(KeyDecoder& decoder, Keystroke* key) {
    if (decoder.queue_length == 0) return false;
    *key = decoder.queue[decoder.queue_head];
    decoder.queue_head = static_cast<uint8_t>((decoder.queue_head + 1) % kDecoderQueueMax);
    --decoder.queue_length;
    return true;
}
