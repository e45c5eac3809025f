// The PC's text memory and cursor, kept in the program and shown on the
// console. The program's stores go to a 64 KiB model of the text memory
// (B000:0000 to BFFF:FFFF); display_sync() writes the rows of the displayed
// page that changed at the top left of the console window, with each byte's
// code page 437 glyph and its attribute byte, whose bits the console reads
// as the PC's adapter does.
#pragma once

#include "platform/video.h"

#include <stdint.h>

// The mode from the console window's width: 3 with 80 columns or more, 1
// below; page 0, the cursor at the top left as far as the program knows.
void display_init();

// Draws every row the program has stored in again (the console's size has
// changed).
void display_redraw();

// A BEL for the console with the next sync.
void display_queue_bell();

VideoMode display_mode();

// A new mode blanks text memory, and every row becomes the program's.
void display_set_mode(uint8_t mode);

CursorState display_cursor();
void display_set_cursor_shape(uint16_t shape);
void display_set_cursor_position(uint8_t row, uint8_t column);

// Stores and moves outside the model are dropped.
void display_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute);
void display_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute);
void display_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells);

// Brings the console up to date with the displayed page and the cursor.
void display_sync();
