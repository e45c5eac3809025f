// Byte strings and the string storage they are made in.
//
// A byte string is a view of 0 to 32767 bytes of any value. Strings that the
// services make at run time (character from code, an answer item) are cut
// from one fixed storage area, which the begin step empties; when it is used
// up the service raises run-time error 14.
#pragma once

#include "common/run_time_error.h"

#include <stddef.h>
#include <stdint.h>

constexpr uint16_t kByteStringMaxLength = 32767;

struct ByteString {
    const uint8_t* bytes;
    uint16_t length;
};

// A string constant of the program, without its terminating NUL.
template <size_t N>
inline ByteString text(const char (&literal)[N]) {
    return ByteString{reinterpret_cast<const uint8_t*>(literal), static_cast<uint16_t>(N - 1)};
}

constexpr ByteString kEmptyString{nullptr, 0};

// Less, equal or greater by unsigned bytes; a string that is a prefix of the
// other is less.
enum class Ordering : int8_t { less = -1, equal = 0, greater = 1 };
Ordering string_compare(ByteString a, ByteString b);

// Empties the whole storage. Strings made before are gone.
void string_storage_reset();

// Room for `length` bytes, or nullptr when the storage cannot hold them.
uint8_t* string_storage_take(uint16_t length);

// Character from code: a new one-byte string holding `code`; run-time error
// 5 at `position` outside 0 to 255, 14 when the storage is used up.
ByteString char_from_code(int16_t code, ProgramPosition position);
