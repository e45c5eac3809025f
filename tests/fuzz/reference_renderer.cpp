#include "tests/fuzz/reference_renderer.h"

#include "platform/host/glyphs.h"

#include <stdio.h>

namespace reference {
namespace {

constexpr int16_t kUnknown = -1;
constexpr uint8_t kBlank = ' ';

void vt100_cursor_address(OutputBuffer& out, int row, int column) {
    char sequence[24];
    int length = snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
    output_append(out, sequence, static_cast<size_t>(length));
}

int min_of(int a, int b) { return a < b ? a : b; }

int max_of(int a, int b) { return a > b ? a : b; }

// The part of the model the terminal shows: all of it, or the part that
// holds the cursor once the program has placed it. Rows and columns below
// are the terminal's.
ScreenView visible_area(const Renderer& r, const Frame& frame) {
    return screen_view(r.rows, r.columns, min_of(frame.width, kRendererColumns),
                       frame.cursor_placed ? frame.cursor_row : 0, frame.cursor_placed ? frame.cursor_column : 0);
}

int model_index(const Renderer& r, const Frame& frame, int row, int column) {
    ScreenView view = visible_area(r, frame);
    return (row + view.top) * frame.width + column + view.left;
}

uint8_t model_at(const Renderer& r, const Frame& frame, int row, int column) {
    return frame.cells[2 * model_index(r, frame, row, column)];
}

bool written_at(const Renderer& r, const Frame& frame, int row, int column) {
    return frame.written[model_index(r, frame, row, column)] != 0;
}

bool skipped(const Renderer& r, const TerminalStrings& strings, int row, int column) {
    return strings.bottom_right_scrolls && row == r.rows - 1 && column == r.columns - 1;
}

bool needs_paint(const Renderer& r, const Frame& frame, const TerminalStrings& strings, int row, int column) {
    return written_at(r, frame, row, column) && r.shown[row][column] != model_at(r, frame, row, column) &&
           !skipped(r, strings, row, column);
}

void append_glyph(std::string& out, uint8_t byte) {
    char glyph[kGlyphUtf8Max];
    out.append(glyph, cp437_utf8(byte, glyph));
}

void move_to(Renderer& r, const Frame& frame, const TerminalStrings& strings, std::string& out, int row, int column) {
    bool known = r.cursor_known == Known::yes;
    if (known && r.cursor_row == row && r.cursor_column == column) return;
    // A few cells to the right on the same row: writing the glyphs they
    // already show again is shorter than a cursor address.
    char room[256];
    OutputBuffer formatted{room, sizeof room, nullptr};
    strings.move_cursor(formatted, row, column);
    std::string address(room, formatted.length);
    if (known && r.cursor_row == row && r.cursor_column < column) {
        std::string glyphs;
        bool usable = true;
        for (int c = r.cursor_column; c < column && usable; ++c) {
            usable = r.shown[row][c] == model_at(r, frame, row, c);
            if (usable) append_glyph(glyphs, model_at(r, frame, row, c));
        }
        if (usable && glyphs.size() < address.size()) {
            out += glyphs;
            r.cursor_column = column;
            return;
        }
    }
    out += address;
    r.cursor_row = row;
    r.cursor_column = column;
    r.cursor_known = Known::yes;
}

void paint_changes(Renderer& r, const Frame& frame, const TerminalStrings& strings, std::string& out) {
    ScreenView area = visible_area(r, frame);
    for (int row = 0; row < area.rows; ++row) {
        for (int column = 0; column < area.columns; ++column) {
            if (!needs_paint(r, frame, strings, row, column)) continue;
            move_to(r, frame, strings, out, row, column);
            uint8_t byte = model_at(r, frame, row, column);
            append_glyph(out, byte);
            r.shown[row][column] = byte;
            // After the last column the cursor waits to wrap; where it stands
            // then differs between terminals.
            if (++r.cursor_column >= r.columns) r.cursor_known = Known::no;
        }
    }
}

bool wholly_written(const Renderer& r, const Frame& frame) {
    ScreenView area = visible_area(r, frame);
    for (int row = 0; row < area.rows; ++row) {
        for (int column = 0; column < area.columns; ++column) {
            if (!written_at(r, frame, row, column)) return false;
        }
    }
    return true;
}

void after_clear(Renderer& r) {
    for (auto& row : r.shown) {
        for (int16_t& cell : row) cell = kBlank;
    }
    r.cursor_row = 0;
    r.cursor_column = 0;
    r.cursor_known = Known::yes;
}

}  // namespace

TerminalStrings terminal_strings_vt100() {
    TerminalStrings strings{"\x1b[H\x1b[J", "\x1b[?25l", "\x1b[?25h", "\a", "\x1b" "7", "\x1b" "8",
                            vt100_cursor_address, false};
    strings.attributes_off_sequence = "\x1b[4l\x1b[m";
    strings.up_sequence = "\x1b[A";
    return strings;
}

void renderer_reset(Renderer& r, int terminal_rows, int terminal_columns) {
    r.rows = terminal_rows;
    r.columns = terminal_columns;
    for (auto& row : r.shown) {
        for (int16_t& cell : row) cell = kUnknown;
    }
    r.cursor_row = 0;
    r.cursor_column = 0;
    r.cursor_known = Known::no;
    r.visibility_known = Known::no;
    r.cursor_visible = true;
    r.attributes_known = Known::no;
}

// 1. A cursor about to be hidden goes first, so it does not run along with
//    the painting.
// 2. The changed cells, either one by one or, when the screen is wholly the
//    program's, after one clear, whichever is shorter.
// 3. A visible cursor goes to its place (once the program has placed it)
//    and is shown.
void renderer_render(Renderer& r, const Frame& frame, const TerminalStrings& strings, std::string& out) {
    if (r.rows <= 0 || r.columns <= 0) return;
    if (!frame.cursor_visible && (r.visibility_known == Known::no || r.cursor_visible)) {
        out += strings.hide_sequence;
        r.visibility_known = Known::yes;
        r.cursor_visible = false;
    }

    Renderer by_cells = r;
    std::string cells_out;
    paint_changes(by_cells, frame, strings, cells_out);
    if (strings.clear_sequence[0] != '\0' && wholly_written(r, frame)) {
        Renderer by_clear = r;
        std::string clear_out = strings.clear_sequence;
        after_clear(by_clear);
        paint_changes(by_clear, frame, strings, clear_out);
        if (clear_out.size() < cells_out.size()) {
            by_cells = by_clear;
            cells_out.swap(clear_out);
        }
    }
    r = by_cells;
    if (!cells_out.empty()) {
        // The first cells after a reset come after the attributes are turned
        // off; before the program has placed the cursor, the cells go where
        // they belong, and the cursor back where it was.
        std::string off = r.attributes_known == Known::no ? strings.attributes_off_sequence : "";
        r.attributes_known = Known::yes;
        if (!frame.cursor_placed) {
            // The restore brings back the attributes saved with the place.
            out += strings.save_sequence + off + cells_out + strings.restore_sequence;
            r.cursor_known = Known::no;
            r.attributes_known = Known::no;
        } else {
            out += off + cells_out;
        }
    }

    if (frame.cursor_visible) {
        if (frame.cursor_placed) {
            ScreenView view = visible_area(r, frame);
            move_to(r, frame, strings, out, max_of(0, min_of(frame.cursor_row - view.top, r.rows - 1)),
                    max_of(0, min_of(frame.cursor_column - view.left, r.columns - 1)));
        }
        if (r.visibility_known == Known::no || !r.cursor_visible) {
            out += strings.show_sequence;
            r.visibility_known = Known::yes;
            r.cursor_visible = true;
        }
    }
}

}  // namespace reference
