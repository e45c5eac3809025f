// The display on a terminal: display_sync() hands the displayed page to the
// renderer (or the line renderer) and writes what changed in one write;
// display_redraw() forgets what the terminal shows and draws the whole
// screen again.
#pragma once

#include "platform/host/display.h"

// The terminal's cursor shown where it stands, for a suspend.
void display_release_cursor();
