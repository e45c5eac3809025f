#include "common/byte_string.h"

#include "common/run_frame.h"
#include "common/test_access.h"

namespace {

// A run takes at most 261 bytes: a second answer follows only a first that
// was "y", so the most is that "y", a second answer of 255 bytes and the
// five one-byte printer items made when it is not yes. Two full answers and
// all six items would still take only 516; the rest is headroom.
constexpr uint16_t kStorageSize = 1024;

constexpr uint16_t kCodeHighByte = 0xFF00;

uint8_t storage[kStorageSize];
uint16_t storage_used;

uint16_t storage_left() { return static_cast<uint16_t>(kStorageSize - storage_used); }

}  // namespace

Ordering string_compare(ByteString a, ByteString b) {
    uint16_t shorter = a.length < b.length ? a.length : b.length;
    for (uint16_t i = 0; i < shorter; ++i) {
        if (a.bytes[i] != b.bytes[i]) return a.bytes[i] < b.bytes[i] ? Ordering::less : Ordering::greater;
    }
    if (a.length == b.length) return Ordering::equal;
    return a.length < b.length ? Ordering::less : Ordering::greater;
}

void string_storage_reset() { storage_used = 0; }

uint8_t* string_storage_take(uint16_t length) {
    if (length > storage_left()) return nullptr;
    uint8_t* room = storage + storage_used;
    storage_used = static_cast<uint16_t>(storage_used + length);
    return room;
}

ByteString char_from_code(int16_t code, ProgramPosition position) {
    if (static_cast<uint16_t>(code) & kCodeHighByte) raise_run_time_error(RunTimeError::invalid_argument, position);
    uint8_t* byte = string_storage_take(1);
    if (byte == nullptr) raise_run_time_error(RunTimeError::out_of_storage, position);
    *byte = static_cast<uint8_t>(code);
    return ByteString{byte, 1};
}

// The simulated PC's copy of the core lets the tests read this state.
#ifdef DORLPRINT_TEST_ACCESS
uint16_t string_storage_left() { return storage_left(); }
#endif
