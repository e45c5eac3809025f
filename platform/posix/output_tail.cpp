#include "platform/posix/output_tail.h"

#include <string.h>

void output_tail_append(OutputTail& tail, const char* bytes, size_t length) {
    // Of a write longer than the ring only its end can stay.
    if (length > kOutputRingBytes) {
        tail.total += length - kOutputRingBytes;
        bytes += length - kOutputRingBytes;
        length = kOutputRingBytes;
    }
    size_t at = static_cast<size_t>(tail.total % kOutputRingBytes);
    size_t first = length < kOutputRingBytes - at ? length : kOutputRingBytes - at;
    memcpy(tail.ring + at, bytes, first);
    memcpy(tail.ring, bytes + first, length - first);
    tail.total += length;
}

// 1. the last kOutputTailBytes bytes, oldest first;
// 2. when the output began before them and not with a line end just
//    before them, the part of a line they start with dropped, up to and
//    with its line end.
size_t output_tail_lines(const OutputTail& tail, char* lines, uint64_t* left_out) {
    size_t kept = tail.total < kOutputTailBytes ? static_cast<size_t>(tail.total) : kOutputTailBytes;
    size_t oldest = static_cast<size_t>((tail.total - kept) % kOutputRingBytes);
    size_t first = kOutputRingBytes - oldest < kept ? kOutputRingBytes - oldest : kept;
    memcpy(lines, tail.ring + oldest, first);
    memcpy(lines + first, tail.ring, kept - first);
    size_t start = 0;
    bool cut = tail.total > kept && tail.ring[(oldest + kOutputRingBytes - 1) % kOutputRingBytes] != '\n';
    if (cut) {
        const char* line_end = static_cast<const char*>(memchr(lines, '\n', kept));
        start = line_end != nullptr ? static_cast<size_t>(line_end - lines) + 1 : kept;
        memmove(lines, lines + start, kept - start);
    }
    *left_out = tail.total - kept + start;
    return kept - start;
}
