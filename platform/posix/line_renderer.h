// Draws the console's text cells on a terminal that has no cursor
// addressing and no clear (TERM=dumb, an Emacs buffer, a serial console, a
// `script` log): as plain lines, with no escape sequence. Pure, like the
// renderer: it is given the frame and appends the bytes to write.
//
// The cursor stands where the program's output stands, so the rows above
// the shown cursor are complete: each is written once, followed by a line
// end. The cursor's own row is written up to the cursor, and kept up to
// date as it changes: a typed key is echoed, an erase is backspace, space,
// backspace. Nothing is written while the cursor is hidden. A row once
// ended is written again only when the cursor goes back to it (an erase
// across the wrap of a long answer), on a new line.
#pragma once

#include "platform/posix/output_buffer.h"
#include "platform/posix/renderer.h"

#include <stdint.h>

struct LineRenderer {
    int row;  // the row being written; the rows above it are done
    uint8_t shown[kRendererColumns];  // its characters written so far
    int shown_length;
};

void line_renderer_reset(LineRenderer& lines);

void line_renderer_render(LineRenderer& lines, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out);

// At the end of the run, after the last render: a line end after the
// cursor's row when it holds text, so the shell's next output starts on a
// line of its own. When the program never placed the cursor (a start-up
// check's message), nothing was written yet: the rows with text are
// written first, each a line. Only plain code: safe in a signal handler.
void line_renderer_fresh_line(LineRenderer& lines, const Frame& frame, const TerminalStrings& strings,
                              OutputBuffer& out);
