// Where the next command's output starts once a program has ended: at the
// start of a fresh line below everything the program showed. COMMAND.COM
// starts its prompt on a new line of its own; a POSIX shell or the Windows
// console starts wherever the cursor stands, so each hosted platform takes
// its cursor there as it gives the screen back. Pure: it reads the
// displayed page of the text memory model, which holds a blank wherever
// the program has stored nothing.
#pragma once

#include <stdint.h>

struct FreshLine {
    uint8_t line_feeds;    // new lines from the cursor's row
    bool carriage_return;  // to the start of the row first
};

// From the cursor at `cursor_row`, `cursor_column` (from 0) of `page` (25
// rows of `width` cells, a character and an attribute each): down to the
// row after the last row, from the cursor's own on, that shows a character
// other than a blank; when there is none, only back to the start of the
// cursor's row.
FreshLine fresh_line(const uint8_t* page, int width, int cursor_row, int cursor_column);
