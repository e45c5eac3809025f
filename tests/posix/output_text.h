// The bytes a render appends to an output buffer, as a string: gathered in
// a scratch buffer with room for far more than any render, so nothing is
// flushed or dropped on the way.
#pragma once

#include "platform/posix/output_buffer.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>

// Calls `render` with the buffer, and gives back what it appended.
template <typename Render>
std::string output_text(Render render) {
    static char room[1 << 16];
    OutputBuffer out{room, sizeof room, nullptr};
    render(out);
    if (out.overflowed) {
        fputs("output_text: the bytes outgrew the room kept for them\n", stderr);
        abort();
    }
    return std::string(room, out.length);
}
