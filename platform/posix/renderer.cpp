#include "platform/posix/renderer.h"

#include "platform/host/fresh_line.h"
#include "platform/host/glyphs.h"
#include "platform/host/text_memory.h"

#include <stdint.h>
#include <string.h>

namespace {

constexpr int16_t kUnknown = -1;
constexpr uint8_t kBlank = ' ';
// Room for a cursor address, and for the glyphs written instead of one:
// more than any terminal's address takes. A longer address is always sent
// as it is.
constexpr size_t kAddressRoom = 64;
// Room for a paint after a clear, which never needs more: the clear, one
// cursor address a row and every cell's glyph (a blank between glyphs is
// written over, one byte). A clear that does not fit is not tried.
constexpr size_t kClearRoom = 8192;
static_assert(kClearRoom >= kAddressRoom * (kRendererRows + 1) + kRendererRows * kRendererColumns * kGlyphUtf8Max);

void append_decimal(char*& at, int value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) *at++ = digits[--count];
}

// ESC [ row ; column H, counted from 1: the form most terminfo entries give
// as cup, formatted here without a terminfo evaluation.
void vt100_cursor_address(OutputBuffer& out, int row, int column) {
    char sequence[32];
    char* at = sequence;
    *at++ = '\x1b';
    *at++ = '[';
    append_decimal(at, row + 1);
    *at++ = ';';
    append_decimal(at, column + 1);
    *at++ = 'H';
    output_append(out, sequence, static_cast<size_t>(at - sequence));
}

int min_of(int first, int second) { return first < second ? first : second; }

int max_of(int first, int second) { return first > second ? first : second; }

// The part of the frame the terminal has room for: all of it from the top
// left, or on a smaller terminal the part that holds the cursor, once the
// program has placed it.
ScreenView view_of(const Renderer& renderer, const Frame& frame) {
    bool placed = frame.cursor_placed;
    return screen_view(renderer.rows, renderer.columns, min_of(frame.width, kRendererColumns),
                       placed ? frame.cursor_row : 0, placed ? frame.cursor_column : 0);
}

// Below, rows and columns are the terminal's, within the view; these give
// the frame's cells of terminal row `row` from the view's left column on.
const uint8_t* cells_in_view(const Renderer& renderer, const Frame& frame, int row) {
    return frame.cells + 2 * ((row + renderer.view.top) * frame.width + renderer.view.left);
}

const uint8_t* written_in_view(const Renderer& renderer, const Frame& frame, int row) {
    return frame.written + (row + renderer.view.top) * frame.width + renderer.view.left;
}

uint8_t model_at(const Renderer& renderer, const Frame& frame, int row, int column) {
    return cells_in_view(renderer, frame, row)[2 * column];
}

// Where painting a row stops: before the bottom-right cell where writing
// it would scroll the screen.
int row_end(const Renderer& renderer, const TerminalStrings& strings, int row, int columns) {
    bool scrolls = strings.bottom_right_scrolls && row == renderer.rows - 1 && columns == renderer.columns;
    return scrolls ? columns - 1 : columns;
}

// The first column from `column` on, before `end`, whose cell the program
// has stored and the terminal does not show; `end` when there is none.
int next_to_paint(const Renderer& renderer, const Frame& frame, int row, int column, int end) {
    const uint8_t* written = written_in_view(renderer, frame, row);
    const uint8_t* cells = cells_in_view(renderer, frame, row);
    const int16_t* shown = renderer.shown[row];
    while (column < end && (!written[column] || shown[column] == cells[2 * column])) ++column;
    return column;
}

// Printable ASCII is its own glyph in code page 437.
void append_glyph(OutputBuffer& out, uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) {
        output_push(out, static_cast<char>(byte));
        return;
    }
    char glyph[kGlyphUtf8Max];
    output_append(out, glyph, cp437_utf8(byte, glyph));
}

int decimal_digits(int value) {
    int digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

// How long the cursor address to `row`, `column` is (kAddressRoom at most);
// the ANSI form is counted without formatting it.
size_t address_length(const TerminalStrings& strings, int row, int column) {
    if (strings.move_cursor == vt100_cursor_address) {
        return static_cast<size_t>(4 + decimal_digits(row + 1) + decimal_digits(column + 1));
    }
    char room[kAddressRoom];
    OutputBuffer address{room, sizeof room, nullptr};
    strings.move_cursor(address, row, column);
    return address.length;
}

void move_to(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out, int row,
             int column) {
    bool known = renderer.cursor_known == Known::yes;
    if (known && renderer.cursor_row == row && renderer.cursor_column == column) return;
    // A few cells to the right on the same row: writing the glyphs they
    // already show again is shorter than a cursor address.
    if (known && renderer.cursor_row == row && renderer.cursor_column < column) {
        size_t limit = address_length(strings, row, column);
        char room[kAddressRoom + kGlyphUtf8Max];
        OutputBuffer glyphs{room, sizeof room, nullptr};
        bool usable = true;
        for (int c = renderer.cursor_column; c < column && usable && glyphs.length < limit; ++c) {
            usable = renderer.shown[row][c] == model_at(renderer, frame, row, c);
            if (usable) append_glyph(glyphs, model_at(renderer, frame, row, c));
        }
        if (usable && glyphs.length < limit) {
            output_append(out, room, glyphs.length);
            renderer.cursor_column = column;
            return;
        }
    }
    strings.move_cursor(out, row, column);
    renderer.cursor_row = row;
    renderer.cursor_column = column;
    renderer.cursor_known = Known::yes;
}

// open: the rows with something new; every: every row, right after a clear
// (every cell written and shown blank).
enum class Rows : uint8_t { open, every };

// After a clear: the first column from `column` on, before `end`, whose cell
// is not blank.
int next_not_blank(const Renderer& renderer, const Frame& frame, int row, int column, int end) {
    const uint8_t* cells = cells_in_view(renderer, frame, row) + 2 * column;
    return column + static_cast<int>(text_cells_first_not_blank(cells, static_cast<uint32_t>(end - column)));
}

int next_in_row(const Renderer& renderer, const Frame& frame, int row, int column, int end, Rows rows) {
    return rows == Rows::every ? next_not_blank(renderer, frame, row, column, end)
                               : next_to_paint(renderer, frame, row, column, end);
}

// A row the frame says nothing was ever stored in has nothing to paint; one
// that is settled and unchanged has nothing new.
bool row_to_visit(const Renderer& renderer, const Frame& frame, int row, Rows rows) {
    int frame_row = row + renderer.view.top;
    if (frame.written_rows != nullptr && !frame.written_rows[frame_row]) return false;
    if (rows == Rows::every || frame.changed_rows == nullptr) return true;
    return frame.changed_rows[frame_row] || !renderer.settled[row];
}

// Stops early, leaving the paint unfinished, once `out` holds `budget` bytes.
void paint_changes(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out, Rows rows,
                   size_t budget = SIZE_MAX) {
    const ScreenView& area = renderer.view;
    for (int row = 0; row < area.rows && output_size(out) < budget; ++row) {
        if (!row_to_visit(renderer, frame, row, rows)) continue;
        int end = row_end(renderer, strings, row, area.columns);
        for (int column = next_in_row(renderer, frame, row, 0, end, rows); column < end;
             column = next_in_row(renderer, frame, row, column + 1, end, rows)) {
            move_to(renderer, frame, strings, out, row, column);
            uint8_t byte = model_at(renderer, frame, row, column);
            append_glyph(out, byte);
            renderer.shown[row][column] = byte;
            // After the last column the cursor waits to wrap; where it stands
            // then differs between terminals.
            if (++renderer.cursor_column >= renderer.columns) renderer.cursor_known = Known::no;
        }
        renderer.settled[row] = true;
        renderer.nothing_known = false;
    }
}

bool wholly_written(const Renderer& renderer, const Frame& frame) {
    if (frame.all_written) return true;
    const ScreenView& area = renderer.view;
    for (int row = 0; row < area.rows; ++row) {
        if (frame.written_rows != nullptr && !frame.written_rows[row + area.top]) return false;
        const uint8_t* written = written_in_view(renderer, frame, row);
        for (int column = 0; column < area.columns; ++column) {
            if (!written[column]) return false;
        }
    }
    return true;
}

// The cells that need painting, each at least one byte of a paint cell by
// cell.
size_t cells_to_paint(const Renderer& renderer, const Frame& frame, const TerminalStrings& strings) {
    const ScreenView& area = renderer.view;
    // Right after a reset every written cell needs painting.
    if (renderer.nothing_known && frame.all_written) {
        bool corner = row_end(renderer, strings, area.rows - 1, area.columns) < area.columns;
        return static_cast<size_t>(area.rows * area.columns - (corner ? 1 : 0));
    }
    size_t cells = 0;
    for (int row = 0; row < area.rows; ++row) {
        if (!row_to_visit(renderer, frame, row, Rows::open)) continue;
        int end = row_end(renderer, strings, row, area.columns);
        for (int column = next_to_paint(renderer, frame, row, 0, end); column < end;
             column = next_to_paint(renderer, frame, row, column + 1, end)) {
            ++cells;
        }
    }
    return cells;
}

void after_clear(Renderer& renderer) {
    for (auto& row : renderer.shown) {
        for (int16_t& cell : row) cell = kBlank;
    }
    renderer.nothing_known = false;
    for (bool& settled : renderer.settled) settled = false;
    renderer.cursor_row = 0;
    renderer.cursor_column = 0;
    renderer.cursor_known = Known::yes;
}

// Where a paint after a clear is worked out, so that the renderer's state
// is copied only when the clear wins. Of the state before, a clear keeps
// the size, the view, the cursor's visibility and the attributes.
Renderer by_clear;
char by_clear_room[kClearRoom];
OutputBuffer by_clear_out{by_clear_room, sizeof by_clear_room, nullptr};

// Paints the frame after a clear into by_clear, starting from `renderer`'s
// state. True when that takes fewer bytes than `than`; the bytes are then in
// by_clear_out. The paint is given up as soon as it reaches `than`.
bool clear_is_shorter(const Renderer& renderer, const Frame& frame, const TerminalStrings& strings, size_t than) {
    size_t clear_length = strlen(strings.clear_sequence);
    if (than <= clear_length) return false;
    by_clear.rows = renderer.rows;
    by_clear.columns = renderer.columns;
    by_clear.visibility_known = renderer.visibility_known;
    by_clear.cursor_visible = renderer.cursor_visible;
    by_clear.attributes_known = renderer.attributes_known;
    by_clear.view = renderer.view;
    after_clear(by_clear);
    by_clear_out = OutputBuffer{by_clear_room, sizeof by_clear_room, nullptr};
    output_append(by_clear_out, strings.clear_sequence, clear_length);
    paint_changes(by_clear, frame, strings, by_clear_out, Rows::every, than);
    return !by_clear_out.overflowed && by_clear_out.length < than;
}

}  // namespace

TerminalStrings terminal_strings_vt100() {
    TerminalStrings strings{"\x1b[H\x1b[J", "\x1b[?25l", "\x1b[?25h", "\a", "\x1b" "7", "\x1b" "8",
                            vt100_cursor_address, false};
    // Insert mode off with the attributes, as where terminfo has rmir: an
    // unknown terminal type is most often a newer emulator, which has it,
    // and a terminal without the mode ignores the reset.
    strings.attributes_off_sequence = "\x1b[4l\x1b[m";
    strings.up_sequence = "\x1b[A";
    strings.automatic_margins = true;
    return strings;
}

TerminalStrings terminal_strings_plain_lines(const char* bell) {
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
    for (bool& settled : renderer.settled) settled = false;
    renderer.nothing_known = true;
    renderer.cursor_row = 0;
    renderer.cursor_column = 0;
    renderer.cursor_known = Known::no;
    renderer.visibility_known = Known::no;
    renderer.cursor_visible = true;
    renderer.attributes_known = Known::no;
    renderer.view = ScreenView{0, 0, 0, 0};
}

// 1. The part of the frame in view; when it has moved, the terminal's
//    cells stand for other cells of the frame, and every row is looked at.
// 2. A cursor about to be hidden goes first, so it does not run along with
//    the painting.
// 3. The changed cells, either one by one or, when the screen is wholly the
//    program's, after one clear, whichever is shorter; the first after the
//    terminal was taken over go after the attributes are turned off.
//    Before the program has placed the cursor, they go between a save and
//    a restore of the cursor's place, and the attributes saved with it
//    come back with it. The save and the turning off are taken back when
//    no cell goes out.
// 4. A visible cursor goes to its place (once the program has placed it)
//    and is shown.
void renderer_render(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out) {
    if (renderer.rows <= 0 || renderer.columns <= 0) return;
    ScreenView view = view_of(renderer, frame);
    if (view.top != renderer.view.top || view.left != renderer.view.left || view.rows != renderer.view.rows ||
        view.columns != renderer.view.columns) {
        renderer.view = view;
        for (bool& settled : renderer.settled) settled = false;
    }
    if (!frame.cursor_visible && (renderer.visibility_known == Known::no || renderer.cursor_visible)) {
        output_append_text(out, strings.hide_sequence);
        renderer.visibility_known = Known::yes;
        renderer.cursor_visible = false;
    }

    size_t before_cells = output_size(out);
    if (!frame.cursor_placed) output_append_text(out, strings.save_sequence);
    if (renderer.attributes_known == Known::no) output_append_text(out, strings.attributes_off_sequence);
    size_t cells_start = output_size(out);
    // The shorter of two ways wins: the changed cells one by one, or (on a
    // screen wholly the program's) a clear and every cell that is not
    // blank. Each way is worked out only where it could win: when many
    // cells changed, the clear is tried first; otherwise it is tried only
    // if it could be shorter than the cells painted, and while those can
    // still be taken back.
    bool clear_possible = strings.clear_sequence[0] != '\0' && wholly_written(renderer, frame);
    bool cleared = clear_possible && clear_is_shorter(renderer, frame, strings, cells_to_paint(renderer, frame, strings));
    if (!cleared) {
        // Painted in place: a clear tried after it needs of the renderer only
        // the size and the cursor's visibility, which painting leaves alone.
        paint_changes(renderer, frame, strings, out, Rows::open);
        cleared = clear_possible && output_can_rewind(out, cells_start) &&
                  clear_is_shorter(renderer, frame, strings, output_size(out) - cells_start);
        if (cleared) output_rewind(out, cells_start);
    }
    if (cleared) {
        renderer = by_clear;
        output_append(out, by_clear_out.bytes, by_clear_out.length);
    }
    bool painted = output_size(out) != cells_start;
    if (painted || !output_rewind(out, before_cells)) {
        renderer.attributes_known = Known::yes;
        if (!frame.cursor_placed) {
            // The restore brings back the attributes saved with the place.
            output_append_text(out, strings.restore_sequence);
            renderer.cursor_known = Known::no;
            renderer.attributes_known = Known::no;
        }
    }

    if (frame.cursor_visible) {
        if (frame.cursor_placed) {
            move_to(renderer, frame, strings, out, max_of(0, min_of(frame.cursor_row - view.top, renderer.rows - 1)),
                    max_of(0, min_of(frame.cursor_column - view.left, renderer.columns - 1)));
        }
        if (renderer.visibility_known == Known::no || !renderer.cursor_visible) {
            output_append_text(out, strings.show_sequence);
            renderer.visibility_known = Known::yes;
            renderer.cursor_visible = true;
        }
    }
}

// With the "eat newline" glitch the cursor waits on a full row's last cell
// until the next character, so a whole row of blanks from the start leaves
// it there; without it, one blank fewer does. The blanks go out in the
// terminal's default colours.
void renderer_leave_shell_line(const Renderer& renderer, const TerminalStrings& strings, OutputBuffer& out) {
    if (!strings.automatic_margins || renderer.columns <= 1) return;
    int blanks = strings.bottom_right_scrolls ? renderer.columns - 1 : renderer.columns;
    output_append_text(out, strings.attributes_off_sequence);
    for (int i = 0; i < blanks; ++i) output_push(out, ' ');
    output_push(out, '\r');
}

// 1. Where the fresh line is, in the terminal's rows: below the rows with
//    text from the cursor's own down, or from the top when the program
//    never placed the cursor.
// 2. A cursor whose place is not known (the shell's) goes up over those
//    rows first; the top row holds it, so going down again leaves it on the
//    first row below them, or on its own row when that is lower.
// 3. A known cursor goes up (a hidden cursor may stand below its place
//    after a paint) or down with line feeds, which scroll at the bottom.
void renderer_fresh_line(Renderer& renderer, const Frame& frame, const TerminalStrings& strings, OutputBuffer& out) {
    if (renderer.rows <= 0 || renderer.columns <= 0) return;
    bool placed = frame.cursor_placed;
    int from_row = placed ? frame.cursor_row : 0;
    FreshLine line = fresh_line(frame.cells, frame.width, from_row, placed ? frame.cursor_column : 0);
    int target = from_row + line.line_feeds - renderer.view.top;
    bool known = renderer.cursor_known == Known::yes;
    int row = renderer.cursor_row;
    if (!placed && !known) {
        if (target == 0) return;
        for (row = target; row > 0; --row) output_append_text(out, strings.up_sequence);
    } else if (known && row == target && renderer.cursor_column == 0) {
        return;
    }
    for (; row > target; --row) output_append_text(out, strings.up_sequence);
    output_push(out, '\r');
    for (; row < target; ++row) output_push(out, '\n');
    renderer.cursor_row = min_of(target, renderer.rows - 1);
    renderer.cursor_column = 0;
    if (placed) renderer.cursor_known = Known::yes;
}
