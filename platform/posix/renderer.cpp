#include "platform/posix/renderer.h"

#include "platform/posix/glyphs.h"

#include <stdio.h>

namespace {

constexpr int16_t kUnknown = -1;
constexpr uint8_t kBlank = ' ';

void vt100_cursor_address(std::string& out, int row, int column) {
    char sequence[24];
    int length = snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
    out.append(sequence, static_cast<size_t>(length));
}

int min_of(int first, int second) { return first < second ? first : second; }

struct Area {
    int rows;
    int columns;
};

// The part of the model the terminal has room for: the top rows and the
// left columns.
Area visible_area(const Renderer& renderer, const Frame& frame) {
    return Area{min_of(kRendererRows, renderer.rows), min_of(min_of(frame.width, kRendererColumns), renderer.columns)};
}

uint8_t model_at(const Frame& frame, int row, int column) { return frame.cells[2 * (row * frame.width + column)]; }

bool written_at(const Frame& frame, int row, int column) { return frame.written[row * frame.width + column] != 0; }

bool skipped(const Renderer& renderer, const TerminalStrings& strings, int row, int column) {
    return strings.bottom_right_scrolls && row == renderer.rows - 1 && column == renderer.columns - 1;
}

bool needs_paint(const Renderer& renderer, const Frame& frame, const TerminalStrings& strings, int row, int column) {
    return written_at(frame, row, column) && renderer.shown[row][column] != model_at(frame, row, column) &&
           !skipped(renderer, strings, row, column);
}

void append_glyph(std::string& out, uint8_t byte) {
    char glyph[kGlyphUtf8Max];
    out.append(glyph, cp437_utf8(byte, glyph));
}

void move_to(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, std::string& out, int row, int column) {
    bool known = renderer.cursor_known == Known::yes;
    if (known && renderer.cursor_row == row && renderer.cursor_column == column) return;
    // A few cells to the right on the same row: writing the glyphs they
    // already show again is shorter than a cursor address.
    std::string address;
    strings.move_cursor(address, row, column);
    if (known && renderer.cursor_row == row && renderer.cursor_column < column) {
        std::string glyphs;
        bool usable = true;
        for (int c = renderer.cursor_column; c < column && usable; ++c) {
            usable = renderer.shown[row][c] == model_at(frame, row, c);
            if (usable) append_glyph(glyphs, model_at(frame, row, c));
        }
        if (usable && glyphs.size() < address.size()) {
            out += glyphs;
            renderer.cursor_column = column;
            return;
        }
    }
    out += address;
    renderer.cursor_row = row;
    renderer.cursor_column = column;
    renderer.cursor_known = Known::yes;
}

void paint_changes(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, std::string& out) {
    Area area = visible_area(renderer, frame);
    for (int row = 0; row < area.rows; ++row) {
        for (int column = 0; column < area.columns; ++column) {
            if (!needs_paint(renderer, frame, strings, row, column)) continue;
            move_to(renderer, frame, strings, out, row, column);
            uint8_t byte = model_at(frame, row, column);
            append_glyph(out, byte);
            renderer.shown[row][column] = byte;
            // After the last column the cursor waits to wrap; where it stands
            // then differs between terminals.
            if (++renderer.cursor_column >= renderer.columns) renderer.cursor_known = Known::no;
        }
    }
}

bool wholly_written(const Renderer& renderer, const Frame& frame) {
    Area area = visible_area(renderer, frame);
    for (int row = 0; row < area.rows; ++row) {
        for (int column = 0; column < area.columns; ++column) {
            if (!written_at(frame, row, column)) return false;
        }
    }
    return true;
}

void after_clear(Renderer& renderer) {
    for (auto& row : renderer.shown) {
        for (int16_t& cell : row) cell = kBlank;
    }
    renderer.cursor_row = 0;
    renderer.cursor_column = 0;
    renderer.cursor_known = Known::yes;
}

}  // namespace

TerminalStrings terminal_strings_vt100() {
    return TerminalStrings{"\x1b[H\x1b[J", "\x1b[?25l", "\x1b[?25h", "\a", "\x1b" "7", "\x1b" "8",
                           vt100_cursor_address, false};
}

TerminalStrings terminal_strings_plain_lines(const std::string& bell) {
    TerminalStrings strings{"", "", "", bell, "", "", vt100_cursor_address, false};
    strings.plain_lines = true;
    return strings;
}

void renderer_reset(Renderer& renderer, int terminal_rows, int terminal_columns) {
    renderer.rows = terminal_rows;
    renderer.columns = terminal_columns;
    for (auto& row : renderer.shown) {
        for (int16_t& cell : row) cell = kUnknown;
    }
    renderer.cursor_row = 0;
    renderer.cursor_column = 0;
    renderer.cursor_known = Known::no;
    renderer.visibility_known = Known::no;
    renderer.cursor_visible = true;
}

// 1. A cursor about to be hidden goes first, so it does not run along with
//    the painting.
// 2. The changed cells, either one by one or, when the screen is wholly the
//    program's, after one clear, whichever is shorter.
// 3. A visible cursor goes to its place (once the program has placed it)
//    and is shown.
void renderer_render(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, std::string& out) {
    if (renderer.rows <= 0 || renderer.columns <= 0) return;
    if (!frame.cursor_visible && (renderer.visibility_known == Known::no || renderer.cursor_visible)) {
        out += strings.hide_sequence;
        renderer.visibility_known = Known::yes;
        renderer.cursor_visible = false;
    }

    Renderer by_cells = renderer;
    std::string cells_out;
    paint_changes(by_cells, frame, strings, cells_out);
    if (!strings.clear_sequence.empty() && wholly_written(renderer, frame)) {
        Renderer by_clear = renderer;
        std::string clear_out = strings.clear_sequence;
        after_clear(by_clear);
        paint_changes(by_clear, frame, strings, clear_out);
        if (clear_out.size() < cells_out.size()) {
            by_cells = by_clear;
            cells_out.swap(clear_out);
        }
    }
    renderer = by_cells;
    if (!frame.cursor_placed && !cells_out.empty()) {
        // The cells go where they belong, and the cursor back where it was.
        out += strings.save_sequence + cells_out + strings.restore_sequence;
        renderer.cursor_known = Known::no;
    } else {
        out += cells_out;
    }

    if (frame.cursor_visible) {
        if (frame.cursor_placed) {
            move_to(renderer, frame, strings, out, min_of(frame.cursor_row, renderer.rows - 1),
                    min_of(frame.cursor_column, renderer.columns - 1));
        }
        if (renderer.visibility_known == Known::no || !renderer.cursor_visible) {
            out += strings.show_sequence;
            renderer.visibility_known = Known::yes;
            renderer.cursor_visible = true;
        }
    }
}
