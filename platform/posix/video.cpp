// The video BIOS and text memory on a terminal. The program's stores go to a
// 64 KiB model of the PC's text memory (B000:0000 to BFFF:FFFF); at the end
// of every console operation video_sync() hands the displayed page to the
// renderer and writes what changed in one write.
#include "platform/video.h"

#include "platform/posix/host.h"

#include <string.h>

namespace {

constexpr uint32_t kTextMemoryBase = 0xB0000;
constexpr uint32_t kTextMemorySize = 0x10000;
constexpr uint8_t kColour80Mode = 3;
constexpr uint8_t kColour40Mode = 1;
constexpr uint8_t kMonoMode = 7;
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
};

Display display;
std::string output;

uint8_t width_of(uint8_t mode) { return mode <= 1 ? 40 : 80; }

uint32_t page_address(uint8_t mode, uint8_t page) {
    uint32_t segment = mode == kMonoMode ? kMonoTextSegment : kColourTextSegment;
    uint32_t page_bytes = width_of(mode) == 40 ? 2048 : 4096;
    return segment * 16 + page * page_bytes - kTextMemoryBase;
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
    uint32_t base = page_address(display.mode, display.page);
    if (index < base) return;
    uint32_t cell = (index - base) / 2;
    if (cell < static_cast<uint32_t>(kRendererRows * width_of(display.mode))) display.written[cell] = 1;
}

void start_renderer() {
    TerminalSize size = terminal_size();
    renderer_reset(display.renderer, size.rows, size.columns);
}

}  // namespace

void video_init() {
    blank_memory();
    memset(display.written, 0, sizeof display.written);
    display.mode = terminal_size().columns >= 80 ? kColour80Mode : kColour40Mode;
    display.page = 0;
    display.cursor_row = 0;
    display.cursor_column = 0;
    display.shape = kStartShape;
    display.cursor_placed = false;
    display.bell = false;
    start_renderer();
    // At start the terminal's cursor is taken to be visible, as a shell
    // leaves it.
    display.renderer.visibility_known = Known::yes;
    display.renderer.cursor_visible = true;
}

void video_redraw() {
    start_renderer();
    video_sync();
}

void video_release_cursor() {
    if (!terminal_present()) return;
    terminal_write(terminal_strings().show_sequence);
    display.renderer.visibility_known = Known::no;
}

uint8_t video_cursor_column() { return display.cursor_column; }

void video_queue_bell() { display.bell = true; }

VideoMode video_get_mode() { return VideoMode{display.mode, width_of(display.mode), display.page}; }

// Setting a mode clears the screen: every cell is the program's again.
void video_set_mode(uint8_t mode) {
    display.mode = mode;
    blank_memory();
    memset(display.written, 1, sizeof display.written);
    video_sync();
}

CursorState video_get_cursor(uint8_t) {
    return CursorState{display.cursor_row, display.cursor_column, display.shape};
}

void video_set_cursor_shape(uint16_t shape) { display.shape = shape; }

void video_set_cursor_position(uint8_t, uint8_t row, uint8_t column) {
    display.cursor_row = row;
    display.cursor_column = column;
    display.cursor_placed = true;
}

DisplayClass video_display_class() { return DisplayClass::vga; }

// A terminal has no palette of the program's to load.
void video_set_default_palette() {}

void video_store_cell(uint16_t segment, uint16_t offset, uint8_t character, uint8_t attribute) {
    uint32_t address = uint32_t{segment} * 16 + offset;
    if (address < kTextMemoryBase || address + 1 >= kTextMemoryBase + kTextMemorySize) return;
    uint32_t index = address - kTextMemoryBase;
    display.memory[index] = character;
    display.memory[index + 1] = attribute;
    note_written(index);
}

void video_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells) {
    for (uint32_t i = 0; i < cells; ++i) {
        uint32_t source = uint32_t{segment} * 16 + from + 2 * i;
        uint32_t target = uint32_t{segment} * 16 + to + 2 * i;
        if (source < kTextMemoryBase || target < kTextMemoryBase || source + 1 >= kTextMemoryBase + kTextMemorySize ||
            target + 1 >= kTextMemoryBase + kTextMemorySize) {
            continue;
        }
        display.memory[target - kTextMemoryBase] = display.memory[source - kTextMemoryBase];
        display.memory[target - kTextMemoryBase + 1] = display.memory[source - kTextMemoryBase + 1];
        note_written(target - kTextMemoryBase);
    }
}

// A terminal needs no retrace wait.
void video_wait_retrace() {}

void video_sync() {
    if (!terminal_present()) {
        display.bell = false;
        return;
    }
    Frame frame{&display.memory[page_address(display.mode, display.page)],
                display.written,
                width_of(display.mode),
                display.cursor_row,
                display.cursor_column,
                (display.shape & kCursorHiddenBit) == 0,
                display.cursor_placed};
    output.clear();
    renderer_render(display.renderer, frame, terminal_strings(), output);
    if (display.bell) output += terminal_strings().bell_sequence;
    display.bell = false;
    if (!output.empty()) terminal_write(output);
}
