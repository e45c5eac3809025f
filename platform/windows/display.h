// The display on the Windows console: display_sync() writes the rows of
// the displayed page that changed at the top left the console window had at
// start, with each byte's code page 437 glyph and its attribute byte, whose
// bits the console reads as the PC's adapter does; the normal attribute is
// drawn in the console's own colours as found. A buffer with less room
// below and right of that corner than the PC screen needs shows the part
// that holds the cursor (platform/host/screen_view.h); a window larger
// than the screen is blanked beside and below it once the screen is wholly
// the program's (its clear), so nothing earlier stays next to the
// dialogue. display_redraw() writes every row the program has stored in
// again (the console's size changed).
#pragma once

#include "platform/host/display.h"

// At the end of the run, once: the console's cursor to the start of a fresh
// line below everything shown, where the next command's output starts.
void display_finish();
