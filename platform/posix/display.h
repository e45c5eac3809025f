// The PC's text memory and cursor, kept on the host and shown on the
// terminal. The program's stores go to a 64 KiB model of the text memory
// (B000:0000 to BFFF:FFFF); display_sync() hands the displayed page to the
// renderer and writes what changed in one write.
#pragma once

#include "platform/video.h"

#include <stdint.h>

// The mode from the terminal's width: 3 with 80 columns or more, 1 below;
// page 0, the cursor at the top left as far as the program knows.
void display_init();

// Forgets what the terminal shows and draws the whole screen again.
void display_redraw();

// The terminal's cursor shown where it stands, for a suspend.
void display_release_cursor();

// A BEL for the terminal with the next sync.
void display_queue_bell();

VideoMode display_mode();

// A new mode blanks text memory, and every cell becomes the program's.
void display_set_mode(uint8_t mode);

CursorState display_cursor();
void display_set_cursor_shape(uint16_t shape);
void display_set_cursor_position(uint8_t row, uint8_t column);

// Stores and moves outside the model are dropped.
void display_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute);
void display_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute);
void display_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells);

// Brings the terminal up to date with the displayed page and the cursor.
void display_sync();
