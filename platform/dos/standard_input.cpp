// The answers from a redirected standard input, through DOS's handle calls.
#include "platform/dos/standard_input.h"

#include "platform/dos/pc.h"

namespace {

constexpr uint16_t kStandardInput = 0;
constexpr uint16_t kDeviceBit = 0x80;        // of the device word: a device, not a file
constexpr uint16_t kConsoleInputBit = 0x01;  // of a device's word: the console input
constexpr uint16_t kNulDeviceBit = 0x04;     // of a device's word: NUL

constexpr uint8_t kNul = 0x00;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kEndOfText = 0x1A;  // Ctrl-Z
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kDelete = 0x7F;
constexpr Keystroke kEnterKey = {kCarriageReturn, 0x1C};
constexpr Keystroke kNoKey = {0, 0};

enum class Source : uint8_t { unknown, keyboard, redirected };

Source source;
bool at_end;
bool after_carriage_return;

// INT 21h AX=4400h, BX the handle: the device word in DX. NUL is empty
// from the start, whatever its reads give (DOSBox's answer every read with
// a zero byte).
Source find_source() {
    Registers r{ax_of(0x44, 0x00), kStandardInput, 0, 0};
    if (interrupt<0x21>(r)) return Source::keyboard;
    bool device = (r.dx & kDeviceBit) != 0;
    if (device && (r.dx & kConsoleInputBit)) return Source::keyboard;
    at_end = device && (r.dx & kNulDeviceBit);
    return Source::redirected;
}

// INT 21h AH=3Fh, BX the handle, CX=1, DS:DX the byte: AX bytes read. False
// at the end, and when DOS refuses the read.
bool read_byte(uint8_t& byte) {
    Registers r{ax_of(0x3F, 0), kStandardInput, 1, near_offset(&byte)};
    return !interrupt<0x21>(r) && r.ax == 1;
}

}  // namespace

bool standard_input_redirected() {
    if (source == Source::unknown) source = find_source();
    return source == Source::redirected;
}

// A NUL between CR and LF leaves them one line end: it is no key, and the
// CR's note stays.
Keystroke standard_input_key() {
    for (;;) {
        uint8_t byte = kNul;
        if (at_end || !read_byte(byte) || byte == kEndOfText) {
            at_end = true;
            return kEnterKey;
        }
        if (byte == kNul) return kNoKey;
        bool second_of_pair = after_carriage_return && byte == kLineFeed;
        after_carriage_return = byte == kCarriageReturn;
        if (second_of_pair) continue;
        if (byte == kCarriageReturn || byte == kLineFeed) return kEnterKey;
        // DEL is the erase byte of terminals, and so of the hosted
        // programs' answer files: it erases here too, so that one file
        // means the same everywhere.
        if (byte == kDelete) byte = kBackspace;
        return Keystroke{byte, 0};
    }
}
