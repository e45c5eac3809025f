// UTF-16, the system's text, and UTF-8, the programs' own, both ways and
// into fixed buffers. The system's own conversions do the work, so text that
// is not well formed turns out as everywhere else on the system. It calls
// nothing of the platform.
#pragma once

#include <stddef.h>

// The most UTF-8 bytes one UTF-16 unit takes: three. A surrogate pair, two
// units, takes four.
constexpr size_t kUtf8BytesPerUnit = 3;

// The UTF-16 units converted at a time, and the UTF-8 bytes they can take.
constexpr size_t kWideChunkUnits = 256;
constexpr size_t kUtf8ChunkBytes = kWideChunkUnits * kUtf8BytesPerUnit;

// Converts the first units of `text` (`length` of them) to UTF-8 in `out`,
// which holds kUtf8ChunkBytes: at most kWideChunkUnits, and never the first
// half of a surrogate pair without the second, so that a text converted
// chunk by chunk comes out as when converted whole. Returns the bytes made;
// `*taken` is the units converted.
size_t unicode_utf8_chunk(const wchar_t* text, size_t length, char* out, size_t* taken);

// Writes the UTF-8 form of `text` (`length` units) to `out`, as many of its
// bytes as `capacity` holds (bytes, not characters). Returns how many.
size_t unicode_utf8_from_wide(const wchar_t* text, size_t length, char* out, size_t capacity);

// Writes the UTF-16 form of `text` (`length` bytes of UTF-8) to `out` with a
// terminating NUL; `capacity` counts the NUL. Returns its length in units: 0,
// and an empty text, when it does not fit.
size_t unicode_wide_from_utf8(const char* text, size_t length, wchar_t* out, size_t capacity);
