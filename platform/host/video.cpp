// The video BIOS and text memory on a hosted platform: every call goes to
// the display the platform keeps. Built into each hosted platform, whose
// display.cpp implements platform/host/display.h.
#include "platform/video.h"

#include "platform/host/display.h"

VideoMode video_get_mode() { return display_mode(); }

void video_set_mode(uint8_t mode) { display_set_mode(mode); }

// The display is only ever in a text mode of 25 rows, 40 or 80 columns.
uint8_t video_text_mode(uint8_t mode) { return mode; }

TextScreen video_text_screen(VideoMode shown, DisplayClass) {
    return video_standard_text_screen(shown.mode, shown.page);
}

// There is only the displayed page.
CursorState video_get_cursor(uint8_t) { return display_cursor(); }

void video_set_cursor_shape(uint16_t shape) { display_set_cursor_shape(shape); }

void video_set_cursor_position(uint8_t, uint8_t row, uint8_t column) { display_set_cursor_position(row, column); }

DisplayClass video_display_class() { return DisplayClass::vga; }

// A terminal or console has no palette of the program's to load.
void video_set_default_palette() {}

void video_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute) {
    display_store_cell(segment, offset, character, attribute);
}

void video_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute) {
    display_fill_cells(segment, offset, cells, character, attribute);
}

void video_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells) {
    display_move_cells(segment, to, from, cells);
}

// A terminal or console needs no retrace wait.
void video_wait_retrace() {}

void video_sync() { display_sync(); }
