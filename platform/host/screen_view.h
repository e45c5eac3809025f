// The part of the PC screen that a host's screen (a terminal, a console)
// shows when it has less room than the PC screen's 25 rows and 40 or 80
// columns: the part that holds the cursor. The cursor's cell is in view
// with as much of its row to its left as fits, and as much of the screen
// above it, so the row of a question being answered stays in view while
// its answer wraps onto the rows below, as far as the room allows. With
// room enough, all of the PC screen is in view from its top left. Pure.
#pragma once

struct ScreenView {
    int top;   // the first row of the PC screen in view, from 0
    int left;  // the first column
    int rows;  // how many rows and columns are in view
    int columns;
};

// The view on a host's screen of `room_rows` by `room_columns` cells of a
// PC screen `width` columns wide, with the cursor at `cursor_row`,
// `cursor_column` (from 0). A cursor the program has not placed yet counts
// as at the top left.
ScreenView screen_view(int room_rows, int room_columns, int width, int cursor_row, int cursor_column);
