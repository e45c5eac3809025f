// The display on the Windows console: display_sync() writes the rows of
// the displayed page that changed at the top left the console window had at
// start, with each byte's code page 437 glyph and its attribute byte, whose
// bits the console reads as the PC's adapter does. display_redraw() writes
// every row the program has stored in again (the console's size changed).
#pragma once

#include "platform/host/display.h"
