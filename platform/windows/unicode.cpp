/*
 * Converts between UTF-16 and UTF-8 in caller-supplied buffers. Long wide text passes through
 * unicode_utf8_chunk piece by piece, while UTF-8 is converted in a single call.
 */
#include "platform/windows/unicode.h"

#include <windows.h>

#include <string.h>

namespace {

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

size_t unicode_utf8_chunk(const wchar_t* text, size_t length, char* out, size_t* taken) {
    size_t units = length < kWideChunkUnits ? length : kWideChunkUnits;
    // With 300 units and a high surrogate at index 255, this chunk takes 255 and the next starts
    // with the whole pair. At the very end of the text nothing can follow, so the unit is kept.
    if (units < length && is_high_surrogate(text[units - 1])) --units;
    *taken = units;
    if (units == 0) return 0;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), out,
                                    static_cast<int>(kUtf8ChunkBytes), nullptr, nullptr);
    return bytes > 0 ? static_cast<size_t>(bytes) : 0;
}

size_t unicode_utf8_from_wide(const wchar_t* text, size_t length, char* out, size_t capacity) {
    size_t done = 0;
    while (length > 0 && done < capacity) {
        char chunk[kUtf8ChunkBytes];
        size_t taken = 0;
        size_t bytes = unicode_utf8_chunk(text, length, chunk, &taken);
        // The last chunk is cut at the capacity, which can split a multi-byte character.
        size_t kept = bytes < capacity - done ? bytes : capacity - done;
        memcpy(out + done, chunk, kept);
        done += kept;
        text += taken;
        length -= taken;
    }
    return done;
}

size_t unicode_wide_from_utf8(const char* text, size_t length, wchar_t* out, size_t capacity) {
    if (capacity == 0) return 0;
    int units = 0;
    if (length > 0) {
        units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), out, static_cast<int>(capacity - 1));
    }
    // A failed conversion returns 0 and so becomes an empty text.
    size_t made = units > 0 ? static_cast<size_t>(units) : 0;
    out[made] = L'\0';
    return made;
}
