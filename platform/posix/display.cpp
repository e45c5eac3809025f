#include "platform/posix/display.h"

#include "platform/posix/line_renderer.h"
#include "platform/posix/renderer.h"
#include "platform/posix/terminal.h"

#include <string.h>

#include <string>

namespace {

constexpr uint32_t kTextMemoryBase = 0xB0000;
constexpr uint32_t kTextMemorySize = 0x10000;
constexpr uint16_t kStartShape = 0x0607;  // a visible underline cursor
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kNormalAttribute = 0x07;
constexpr int kCells = kRendererRows * kRendererColumns;

struct Display {
    uint8_t memory[kTextMemorySize];
    uint8_t written[kCells];  // cells of the displayed page the program has stored
    uint8_t mode;
    uint8_t page;
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t shape;
    bool cursor_placed;  // the program has moved the cursor
    bool bell;
    Renderer renderer;
    LineRenderer lines;
};

Display display;
std::string output;

uint32_t page_index(uint8_t mode, uint8_t page) {
    return uint32_t{video_mode_segment(mode)} * 16 + page * uint32_t{video_mode_page_bytes(mode)} - kTextMemoryBase;
}

// The index into the model of segment:offset, when the cell lies inside.
bool cell_index(uint16_t segment, uint32_t offset, uint32_t* index) {
    uint32_t address = uint32_t{segment} * 16 + offset;
    if (address < kTextMemoryBase || address + 1 >= kTextMemoryBase + kTextMemorySize) return false;
    *index = address - kTextMemoryBase;
    return true;
}

void blank_memory() {
    for (uint32_t i = 0; i < kTextMemorySize; i += 2) {
        display.memory[i] = kBlank;
        display.memory[i + 1] = kNormalAttribute;
    }
}

// Marks the displayed page's cell at text memory index `index` as the
// program's own.
void note_written(uint32_t index) {
    uint32_t base = page_index(display.mode, display.page);
    if (index < base) return;
    uint32_t cell = (index - base) / 2;
    if (cell < uint32_t{kRendererRows} * video_mode_columns(display.mode)) display.written[cell] = 1;
}

// A redraw of plain lines would only repeat them: they are left as they are.
void start_renderer() {
    if (terminal_strings().plain_lines) return;
    TerminalSize size = terminal_size();
    renderer_reset(display.renderer, size.rows, size.columns);
}

}  // namespace

void display_init() {
    blank_memory();
    memset(display.written, 0, sizeof display.written);
    display.mode = terminal_size().columns >= 80 ? kModeText80Colour : kModeText40Colour;
    display.page = 0;
    display.cursor_row = 0;
    display.cursor_column = 0;
    display.shape = kStartShape;
    display.cursor_placed = false;
    display.bell = false;
    line_renderer_reset(display.lines);
    start_renderer();
    // At start the terminal's cursor is taken to be visible, as a shell
    // leaves it.
    display.renderer.visibility_known = Known::yes;
    display.renderer.cursor_visible = true;
}

void display_redraw() {
    start_renderer();
    display_sync();
}

void display_release_cursor() {
    if (!terminal_present()) return;
    terminal_write(terminal_strings().show_sequence);
    display.renderer.visibility_known = Known::no;
}

void display_queue_bell() { display.bell = true; }

VideoMode display_mode() { return VideoMode{display.mode, video_mode_columns(display.mode), display.page}; }

void display_set_mode(uint8_t mode) {
    display.mode = mode;
    blank_memory();
    memset(display.written, 1, sizeof display.written);
    display_sync();
}

CursorState display_cursor() { return CursorState{display.cursor_row, display.cursor_column, display.shape}; }

void display_set_cursor_shape(uint16_t shape) { display.shape = shape; }

void display_set_cursor_position(uint8_t row, uint8_t column) {
    display.cursor_row = row;
    display.cursor_column = column;
    display.cursor_placed = true;
}

void display_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute) {
    uint32_t index;
    if (!cell_index(segment, offset, &index)) return;
    display.memory[index] = character;
    display.memory[index + 1] = attribute;
    note_written(index);
}

void display_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells) {
    for (uint32_t i = 0; i < cells; ++i) {
        uint32_t source;
        uint32_t target;
        if (!cell_index(segment, from + 2 * i, &source) || !cell_index(segment, to + 2 * i, &target)) continue;
        display.memory[target] = display.memory[source];
        display.memory[target + 1] = display.memory[source + 1];
        note_written(target);
    }
}

void display_sync() {
    if (!terminal_present()) {
        display.bell = false;
        return;
    }
    Frame frame{&display.memory[page_index(display.mode, display.page)],
                display.written,
                video_mode_columns(display.mode),
                display.cursor_row,
                display.cursor_column,
                (display.shape & kCursorHiddenBit) == 0,
                display.cursor_placed};
    output.clear();
    if (terminal_strings().plain_lines) {
        line_renderer_render(display.lines, frame, terminal_strings(), output);
    } else {
        renderer_render(display.renderer, frame, terminal_strings(), output);
    }
    if (display.bell) output += terminal_strings().bell_sequence;
    display.bell = false;
    if (!output.empty()) terminal_write(output);
}
