// The display both hosted platforms keep: the PC's text memory and cursor,
// modelled in the program and shown on the host's screen (a terminal, the
// Windows console). The program's stores go to a 64 KiB model of the text
// memory (B000:0000 to BFFF:FFFF); display_sync() shows what changed. Each
// platform implements it in its own display.cpp; platform/host/video.cpp
// binds the video BIOS to it.
#pragma once

#include "platform/video.h"

#include <stdint.h>

// The mode from the screen's width: 3 with 80 columns or more, 1 below;
// page 0, the cursor at the top left as far as the program knows.
void display_init();

// Draws the screen again, after the host's screen changed under it.
void display_redraw();

// A BEL with the next sync.
void display_queue_bell();

VideoMode display_mode();

// A new mode blanks text memory, and all of the screen becomes the
// program's.
void display_set_mode(uint8_t mode);

CursorState display_cursor();
void display_set_cursor_shape(uint16_t shape);
void display_set_cursor_position(uint8_t row, uint8_t column);

// Stores and moves outside the model are dropped.
void display_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute);
void display_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute);
void display_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells);

// Brings the screen up to date with the displayed page and the cursor.
void display_sync();
