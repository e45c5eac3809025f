// Bytes gathered for one write, in a buffer of fixed size that its owner
// provides: what a render sends to the terminal, a line for standard error.
// An append that does not fit hands the bytes gathered so far to `flush`
// first, so any amount goes out, in writes of at most the buffer's size. A
// buffer with no `flush` is a scratch buffer: the bytes that do not fit are
// dropped, and `overflowed` says so.
#pragma once

#include <stddef.h>
#include <string.h>

using OutputFlush = void (*)(const char* bytes, size_t length);

struct OutputBuffer {
    char* bytes;
    size_t capacity;
    OutputFlush flush;  // nullptr: a scratch buffer
    size_t length = 0;   // the bytes held
    size_t flushed = 0;  // the bytes handed to `flush` before them
    bool overflowed = false;
};

// Every byte appended so far, those already flushed included.
inline size_t output_size(const OutputBuffer& out) { return out.flushed + out.length; }

// Hands the bytes held to `flush`; a scratch buffer keeps them.
inline void output_flush(OutputBuffer& out) {
    if (out.flush == nullptr || out.length == 0) return;
    out.flush(out.bytes, out.length);
    out.flushed += out.length;
    out.length = 0;
}

inline void output_append(OutputBuffer& out, const char* bytes, size_t length) {
    if (length > out.capacity - out.length) {
        if (out.flush == nullptr) {
            memcpy(out.bytes + out.length, bytes, out.capacity - out.length);
            out.length = out.capacity;
            out.overflowed = true;
            return;
        }
        output_flush(out);
        if (length > out.capacity) {
            out.flush(bytes, length);
            out.flushed += length;
            return;
        }
    }
    memcpy(out.bytes + out.length, bytes, length);
    out.length += length;
}

inline void output_append_text(OutputBuffer& out, const char* text) { output_append(out, text, strlen(text)); }

inline void output_push(OutputBuffer& out, char byte) {
    if (out.length == out.capacity) {
        output_append(out, &byte, 1);
        return;
    }
    out.bytes[out.length++] = byte;
}

// Whether the bytes appended after the first `size` are all still held, so
// that output_rewind() can take them back.
inline bool output_can_rewind(const OutputBuffer& out, size_t size) { return size >= out.flushed; }

// Takes back the bytes appended after the first `size`; false, with nothing
// taken back, when some of them have gone to `flush` already.
inline bool output_rewind(OutputBuffer& out, size_t size) {
    if (!output_can_rewind(out, size)) return false;
    out.length = size - out.flushed;
    return true;
}
