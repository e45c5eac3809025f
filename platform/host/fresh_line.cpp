/*
 * Searches the page from the bottom row up to the cursor's row, so the first row found with text
 * is the lowest.
 */
#include "platform/host/fresh_line.h"

#include "platform/host/text_memory.h"
#include "platform/video.h"

namespace {

bool row_shows_text(const uint8_t* page, int width, int row) {
    uint32_t columns = static_cast<uint32_t>(width);
    return text_cells_first_not_blank(page + 2 * row * width, columns) < columns;
}

}  // namespace

FreshLine fresh_line(const uint8_t* page, int width, int cursor_row, int cursor_column) {
    for (int row = kStandardRows - 1; row >= cursor_row; --row) {
        // Cursor on row 3, last text on row 5: 3 line feeds, ending on row 6.
        if (row_shows_text(page, width, row)) return FreshLine{static_cast<uint8_t>(row - cursor_row + 1), true};
    }
    return FreshLine{0, cursor_column != 0};
}
