#include "platform/host/fresh_line.h"

namespace {

constexpr int kScreenRows = 25;
constexpr uint8_t kBlank = ' ';

bool row_shows_text(const uint8_t* page, int width, int row) {
    const uint8_t* cells = page + 2 * row * width;
    for (int column = 0; column < width; ++column) {
        if (cells[2 * column] != kBlank) return true;
    }
    return false;
}

}  // namespace

FreshLine fresh_line(const uint8_t* page, int width, int cursor_row, int cursor_column) {
    for (int row = kScreenRows - 1; row >= cursor_row; --row) {
        if (row_shows_text(page, width, row)) return FreshLine{static_cast<uint8_t>(row - cursor_row + 1), true};
    }
    return FreshLine{0, cursor_column != 0};
}
