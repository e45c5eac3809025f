// The end of an output that may go on without bound, such as what a spooler
// command writes: the last bytes kept in a ring of fixed size, and a count
// of them all. Pure: the caller reads the output and hands it over.
#pragma once

#include <stddef.h>
#include <stdint.h>

// What is kept, and at most shown: the lines where `lp` says why it failed
// are its last ones.
constexpr size_t kOutputTailBytes = 4096;

// One byte more is kept than is shown: the one before them says whether the
// first line shown begins there.
constexpr size_t kOutputRingBytes = kOutputTailBytes + 1;

struct OutputTail {
    char ring[kOutputRingBytes];
    uint64_t total;  // every byte appended; the last kOutputRingBytes of them are in `ring`
};

void output_tail_append(OutputTail& tail, const char* bytes, size_t length);

// The bytes kept, in order, into `lines` (room for kOutputTailBytes), from
// the first whole line on once the start of the output is gone; their
// length. `left_out` gets how many bytes of the output come before them.
size_t output_tail_lines(const OutputTail& tail, char* lines, uint64_t* left_out);
