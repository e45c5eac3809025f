#include "platform/windows/display.h"

#include "platform/host/fresh_line.h"
#include "platform/host/glyphs.h"
#include "platform/host/screen_view.h"
#include "platform/host/text_memory.h"
#include "platform/windows/console.h"

namespace {

constexpr uint8_t kRows = 25;
constexpr uint8_t kColumnsMax = 80;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kCellLines = 8;  // scan lines of a character cell, as on the CGA
constexpr uint8_t kShapeLineMask = 0x1F;

// How a row stands against the console: never stored in by the program
// (left as the console has it), stored in and shown, or stored in since
// the last sync.
enum class Row : uint8_t { foreign, shown, changed };

struct ShownCursor {
    bool known;
    SHORT x;
    SHORT y;
    DWORD size;
    BOOL visible;
};

struct Display {
    TextMemory memory;
    Row rows[kRows];
    uint32_t page_base;   // index of the displayed page in `memory`
    uint32_t page_cells;  // cells of the displayed page: 25 rows of the width
    uint8_t mode;
    uint8_t page;
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t shape;
    bool bell;
    ShownCursor shown_cursor;
    // The buffer cell of the screen's top-left corner: the window's at
    // start. The screen stays there for the run, as a PC's does, even when
    // the user scrolls the window to look at earlier output.
    SHORT origin_x;
    SHORT origin_y;
    // The part of the screen the buffer shows from there.
    ScreenView view;
    // The window beside and below the screen has been blanked: once the
    // whole screen is the program's, so is the window it stands in.
    bool window_blanked;
    bool finished;  // the cursor has gone to the fresh line
};

Display display;

uint8_t columns() { return video_mode_columns(display.mode); }

void blank_memory(uint32_t from, uint32_t to) { text_memory_fill(display.memory, from, to, kBlank, kNormalAttribute); }

void set_page(uint8_t mode, uint8_t page) {
    display.mode = mode;
    display.page = page;
    display.page_base = text_memory_page_index(mode, page);
    display.page_cells = uint32_t{kRows} * video_mode_columns(mode);
}

void mark_rows(Row row) {
    for (Row& each : display.rows) each = row;
}

// Marks the row of the displayed page's cell at text memory index `index`
// as changed.
void note_written(uint32_t index) {
    uint32_t cell = (index - display.page_base) / 2;  // wraps below the page
    if (cell >= display.page_cells) return;
    display.rows[cell / columns()] = Row::changed;
}

// The room from the screen's top-left corner to the buffer's edges. A
// window smaller than that needs no view of the program's: the console
// scrolls the window to the cursor within the buffer itself.
ScreenView view_in(const ConsoleWindow& found) {
    return screen_view(found.buffer.Y - display.origin_y, found.buffer.X - display.origin_x, columns(),
                       display.cursor_row, display.cursor_column);
}

WORD console_attributes(uint8_t attribute) {
    return attribute == kNormalAttribute ? console_normal_attributes() : attribute;
}

bool wholly_the_programs() {
    for (Row row : display.rows) {
        if (row == Row::foreign) return false;
    }
    return true;
}

// Blanks `count` cells of the buffer from `x`, `y` on, in the console's
// own colours.
void blank_cells(SHORT x, SHORT y, SHORT count) {
    if (count <= 0) return;
    DWORD done = 0;
    FillConsoleOutputCharacterW(console_output(), L' ', static_cast<DWORD>(count), COORD{x, y}, &done);
    FillConsoleOutputAttribute(console_output(), console_normal_attributes(), static_cast<DWORD>(count), COORD{x, y},
                               &done);
}

// A window wider or taller than the screen (Windows' default console is
// 120 by 30) would keep earlier output beside and below the dialogue: the
// cells of the window that the screen does not cover are blanked, once,
// when the screen has become wholly the program's (its clear).
void blank_window_around_screen(const ConsoleWindow& found) {
    const SMALL_RECT& window = found.window;
    SHORT screen_left = display.origin_x;
    SHORT screen_right = static_cast<SHORT>(display.origin_x + display.view.columns);  // past its last column
    SHORT screen_top = display.origin_y;
    SHORT screen_bottom = static_cast<SHORT>(display.origin_y + display.view.rows);  // past its last row
    SHORT right = window.Right < found.buffer.X ? window.Right : static_cast<SHORT>(found.buffer.X - 1);
    SHORT bottom = window.Bottom < found.buffer.Y ? window.Bottom : static_cast<SHORT>(found.buffer.Y - 1);
    for (SHORT y = window.Top; y <= bottom; ++y) {
        if (y < screen_top || y >= screen_bottom) {
            blank_cells(window.Left, y, static_cast<SHORT>(right - window.Left + 1));
            continue;
        }
        blank_cells(window.Left, y, static_cast<SHORT>(screen_left - window.Left));
        blank_cells(screen_right, y, static_cast<SHORT>(right - screen_right + 1));
    }
}

// Writes row `row` of the screen, the part of it in view, at its place in
// the buffer.
void write_row(uint8_t row) {
    const ScreenView& view = display.view;
    SHORT top = static_cast<SHORT>(display.origin_y + row - view.top);
    CHAR_INFO cells[kColumnsMax];
    const uint8_t* text = &display.memory[display.page_base + 2u * (row * columns() + view.left)];
    for (int column = 0; column < view.columns; ++column) {
        cells[column].Char.UnicodeChar = static_cast<WCHAR>(cp437_code_point(text[2 * column]));
        cells[column].Attributes = console_attributes(text[2 * column + 1]);
    }
    SHORT right = static_cast<SHORT>(display.origin_x + view.columns - 1);
    SMALL_RECT region = {display.origin_x, top, right, top};
    WriteConsoleOutputW(console_output(), cells, COORD{static_cast<SHORT>(view.columns), 1}, COORD{0, 0}, &region);
}

// The cursor's height in percent of the cell, from the shape's start and
// end lines; a shape that wraps round (end above start) fills the cell.
DWORD cursor_size(uint16_t shape) {
    uint8_t start = static_cast<uint8_t>((shape >> 8) & kShapeLineMask);
    uint8_t end = static_cast<uint8_t>(shape & kShapeLineMask);
    if (end >= kCellLines) end = kCellLines - 1;
    if (start > end) return 100;
    DWORD lines = end - start + 1u;
    return lines * 100 / kCellLines;
}

// Only what differs from what the console was last told is sent, so a sync
// that changed nothing sends nothing.
void place_cursor(const ConsoleWindow& found) {
    SHORT x = static_cast<SHORT>(display.origin_x + display.cursor_column - display.view.left);
    SHORT y = static_cast<SHORT>(display.origin_y + display.cursor_row - display.view.top);
    if (x >= found.buffer.X) x = static_cast<SHORT>(found.buffer.X - 1);
    if (y >= found.buffer.Y) y = static_cast<SHORT>(found.buffer.Y - 1);
    DWORD size = cursor_size(display.shape);
    BOOL visible = (display.shape & kCursorHiddenBit) == 0;
    ShownCursor& shown = display.shown_cursor;
    if (shown.known && shown.visible == visible && shown.size == size && shown.x == x && shown.y == y) return;
    if (!shown.known || shown.visible != visible || shown.size != size) {
        CONSOLE_CURSOR_INFO info = {size, visible};
        SetConsoleCursorInfo(console_output(), &info);
    }
    if (!shown.known || shown.x != x || shown.y != y) SetConsoleCursorPosition(console_output(), COORD{x, y});
    shown = ShownCursor{true, x, y, size, visible};
}

}  // namespace

// Only the displayed page is blanked: it is all the console ever shows, and
// a new mode blanks everything anyway.
void display_init() {
    ConsoleWindow found;
    bool known = console_window(&found);
    bool narrow = known && found.window.Right - found.window.Left + 1 < kColumnsMax;
    display.origin_x = known ? found.window.Left : 0;
    display.origin_y = known ? found.window.Top : 0;
    set_page(narrow ? kModeText40Colour : kModeText80Colour, 0);
    blank_memory(display.page_base, display.page_base + video_mode_page_bytes(display.mode));
    mark_rows(Row::foreign);
    display.cursor_row = 0;
    display.cursor_column = 0;
    display.shape = kColourCursorShape;
    display.bell = false;
    display.shown_cursor = ShownCursor{};
    display.view = ScreenView{0, 0, 0, 0};
    display.window_blanked = false;
    display.finished = false;
}

void display_redraw() {
    for (Row& row : display.rows) {
        if (row == Row::shown) row = Row::changed;
    }
    display.shown_cursor.known = false;
    display_sync();
}

void display_queue_bell() { display.bell = true; }

VideoMode display_mode() { return VideoMode{display.mode, columns(), display.page}; }

void display_set_mode(uint8_t mode) {
    set_page(mode, display.page);
    blank_memory(0, kTextMemorySize);
    mark_rows(Row::changed);
    display_sync();
}

CursorState display_cursor() { return CursorState{display.cursor_row, display.cursor_column, display.shape}; }

void display_set_cursor_shape(uint16_t shape) { display.shape = shape; }

void display_set_cursor_position(uint8_t row, uint8_t column) {
    display.cursor_row = row;
    display.cursor_column = column;
}

void display_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute) {
    uint32_t index;
    if (text_memory_store(display.memory, segment, offset, character, attribute, &index)) note_written(index);
}

void display_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute) {
    for (uint32_t i = 0; i < cells; ++i) {
        display_store_cell(segment, static_cast<uint16_t>(offset + 2 * i), character, attribute);
    }
}

void display_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells) {
    text_memory_move(display.memory, segment, to, from, cells, note_written);
}

// The buffer's size is asked for at every sync: the user may have resized
// it since. When the view has moved, the buffer's rows stand for other rows
// of the screen, and every row in view is written, one the program has not
// stored in as the blank it holds.
void display_sync() {
    ConsoleWindow found;
    if (!console_window(&found)) {
        display.bell = false;
        return;
    }
    ScreenView view = view_in(found);
    if (view.top != display.view.top || view.left != display.view.left) mark_rows(Row::changed);
    display.view = view;
    if (!display.window_blanked && wholly_the_programs()) {
        blank_window_around_screen(found);
        display.window_blanked = true;
    }
    for (int row = view.top; row < view.top + view.rows; ++row) {
        if (display.rows[row] != Row::changed) continue;
        write_row(static_cast<uint8_t>(row));
        display.rows[row] = Row::shown;
    }
    if (display.bell) {
        console_bell();
        // The bell went out at the console's cursor: where that stands now
        // is not taken on trust.
        display.shown_cursor.known = false;
    }
    display.bell = false;
    place_cursor(found);
}

// From the console's cursor, which the last sync left at the output
// position: a return and line feeds, which scroll the buffer at its bottom,
// written with the processed output the keyboard mode keeps on.
void display_finish() {
    ConsoleWindow found;
    if (display.finished || !console_window(&found)) return;
    display.finished = true;
    FreshLine line =
        fresh_line(&display.memory[display.page_base], columns(), display.cursor_row, display.cursor_column);
    WCHAR moves[1 + kRows];
    DWORD length = 0;
    if (line.carriage_return) moves[length++] = L'\r';
    for (uint8_t i = 0; i < line.line_feeds; ++i) moves[length++] = L'\n';
    DWORD written = 0;
    if (length > 0) WriteConsoleW(console_output(), moves, length, &written, nullptr);
}
