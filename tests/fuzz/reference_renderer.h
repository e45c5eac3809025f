// The straightforward renderer that the POSIX host's fast renderer
// (platform/posix/renderer.h) must match byte for byte: it looks at every
// cell of every row on each render, works out both the paint cell by cell
// and the paint after a clear in full, and formats the ANSI cursor address
// with snprintf. The renderer_diff fuzz target runs the two side by side.
//
// It keeps its own frame and state types in a namespace of its own, so that
// both renderers link into one program. It takes the host's TerminalStrings
// and uses none of the plain-line fields, which it predates.
#pragma once

#include "platform/posix/renderer.h"

#include <stdint.h>

#include <string>

namespace reference {

// ESC [ H ESC [ J, ESC [ ? 25 l / h, BEL, ESC 7 / ESC 8,
// ESC [ row ; column H (formatted with snprintf), ESC [ m and ESC [ A.
TerminalStrings terminal_strings_vt100();

// The displayed page and the cursor, with no row flags.
struct Frame {
    const uint8_t* cells;    // character, attribute pairs, kRendererRows rows of `width`
    const uint8_t* written;  // one flag a cell: the program has stored it
    int width;               // 40 or 80
    int cursor_row;          // from 0
    int cursor_column;
    bool cursor_visible;
    // False until the program has placed the cursor: until then the
    // terminal's cursor stays where the shell left it.
    bool cursor_placed = true;
};

enum class Known : uint8_t { no, yes };

// What the terminal shows, as far as the renderer knows.
struct Renderer {
    int rows;  // the terminal's size
    int columns;
    int16_t shown[kRendererRows][kRendererColumns];  // byte shown, -1 not known
    int cursor_row;
    int cursor_column;
    Known cursor_known;
    Known visibility_known;
    bool cursor_visible;
    Known attributes_known;  // turned off since the last reset
};

// Forgets what the terminal shows: every cell, the cursor's place, its
// visibility and the attributes become unknown.
void renderer_reset(Renderer& renderer, int terminal_rows, int terminal_columns);

// Appends to `out` what brings the terminal from what it shows to `frame`:
// the part of it in view (platform/host/screen_view.h) on the terminal's
// cells.
void renderer_render(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, std::string& out);

}  // namespace reference
