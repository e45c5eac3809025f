#include "platform/posix/display.h"

#include "platform/host/text_memory.h"
#include "platform/posix/diagnostics.h"
#include "platform/posix/line_renderer.h"
#include "platform/posix/output_buffer.h"
#include "platform/posix/renderer.h"
#include "platform/posix/terminal.h"

#include <signal.h>
#include <string.h>

#include <atomic>

namespace {

constexpr uint8_t kBlank = ' ';
constexpr int kCells = kRendererRows * kRendererColumns;

struct Span {
    uint32_t first;
    uint32_t last;  // first > last: empty
};

constexpr Span kEmptySpan = {UINT32_MAX, 0};
constexpr Span kWholePage = {0, kCells - 1};

// Room for the way to the fresh line after a crash: a return, and a move
// up or a line feed for each row, or on plain lines a row or two of text.
constexpr size_t kFreshLineRoom = 1024;

void widen(Span& span, uint32_t cell) {
    if (cell < span.first) span.first = cell;
    if (cell > span.last) span.last = cell;
}

// The flags of the rows a span touches.
void rows_of(const Span& span, uint32_t columns, uint8_t rows[kRendererRows]) {
    memset(rows, 0, kRendererRows);
    if (span.first > span.last) return;
    uint32_t last = span.last / columns < kRendererRows ? span.last / columns : kRendererRows - 1;
    for (uint32_t row = span.first / columns; row <= last; ++row) rows[row] = 1;
}

struct Display {
    TextMemory memory;
    uint8_t written[kCells];  // cells of the displayed page the program has stored
    // The cells stored in since the last render, as a span from the first
    // to the last; the renderer gets it as row flags.
    Span changed;
    uint8_t written_rows[kRendererRows];
    uint8_t changed_rows[kRendererRows];
    uint32_t page_base;      // index of the displayed page in `memory`
    uint32_t page_cells;     // cells of the displayed page: 25 rows of the width
    uint32_t written_count;  // cells of `written` set
    uint8_t mode;
    uint8_t page;
    uint8_t cursor_row;
    uint8_t cursor_column;
    uint16_t shape;
    bool cursor_placed;  // the program has moved the cursor
    bool bell;
    bool finished;  // the cursor has gone to the fresh line
    bool shell_line_left;  // renderer_leave_shell_line() has gone out
    Renderer renderer;
    LineRenderer lines;
};

Display display;
// A render's bytes are being gathered and written: what the terminal shows
// is not yet what the renderer's state says. Read by the handler of a crash;
// the signal fences keep the render's own stores between its two stores.
volatile sig_atomic_t rendering = 0;
// What one sync sends: a whole render goes out in one write.
char output_room[kRenderRoom];

// How many of `count` flags (each 0 or 1) from `flags` on are set, eight at
// a time where it can.
uint32_t flags_set(const uint8_t* flags, uint32_t count) {
    uint32_t set = 0;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        memcpy(&eight, flags + i, sizeof eight);
        set += static_cast<uint32_t>((eight * 0x0101010101010101u) >> 56);
    }
    for (; i < count; ++i) set += flags[i];
    return set;
}

void blank_memory(uint32_t from, uint32_t to) { text_memory_fill(display.memory, from, to, kBlank, kNormalAttribute); }

void mark_every_cell(uint8_t written) {
    memset(display.written, written, sizeof display.written);
    display.changed = kWholePage;
    display.written_count = written ? kCells : 0;
}

void set_page(uint8_t mode, uint8_t page) {
    display.mode = mode;
    display.page = page;
    display.page_base = text_memory_page_index(mode, page);
    display.page_cells = uint32_t{kRendererRows} * video_mode_columns(mode);
}

// Marks the displayed page's cell at text memory index `index` as the
// program's own.
void note_written(uint32_t index) {
    uint32_t cell = (index - display.page_base) / 2;  // wraps below the page
    if (cell >= display.page_cells) return;
    display.written_count += display.written[cell] == 0;
    display.written[cell] = 1;
    widen(display.changed, cell);
}

// A redraw of plain lines would only repeat them: they are left as they are.
// The rows with a cell the program has stored. Once every cell is, all are.
void note_written_rows(uint32_t columns) {
    bool all = display.written_count >= display.page_cells;
    for (uint32_t row = 0; row < kRendererRows; ++row) {
        display.written_rows[row] = all || memchr(&display.written[row * columns], 1, columns) != nullptr;
    }
}

// The displayed page and the cursor as the renderers take them, with no
// row flags.
Frame current_frame() {
    return Frame{&display.memory[display.page_base],
                 display.written,
                 video_mode_columns(display.mode),
                 display.cursor_row,
                 display.cursor_column,
                 (display.shape & kCursorHiddenBit) == 0,
                 display.cursor_placed};
}

void append_fresh_line(OutputBuffer& output) {
    Frame frame = current_frame();
    if (terminal_strings().plain_lines) {
        line_renderer_fresh_line(display.lines, frame, terminal_strings(), output);
    } else {
        renderer_fresh_line(display.renderer, frame, terminal_strings(), output);
    }
}

// Cells drawn around the shell's cursor, where the program has not placed
// it yet (a start-up check's message), are the only ones the fresh line at
// the end reckons from there: that cursor goes to a line of its own first,
// once. A page wholly the program's is a clear, which needs no such line.
void leave_shell_line_before_cells(const Frame& frame, OutputBuffer& output) {
    if (display.shell_line_left || frame.cursor_placed || frame.all_written || display.written_count == 0) return;
    display.shell_line_left = true;
    renderer_leave_shell_line(display.renderer, terminal_strings(), output);
}

void start_renderer() {
    if (terminal_strings().plain_lines) return;
    TerminalSize size = terminal_size();
    renderer_reset(display.renderer, size.rows, size.columns);
}

}  // namespace

// Only the displayed page is blanked: it is all the terminal ever shows, and
// a new mode blanks everything anyway.
void display_init() {
    TerminalSize size = terminal_size();
    mark_every_cell(0);
    set_page(size.columns >= 80 ? kModeText80Colour : kModeText40Colour, 0);
    blank_memory(display.page_base, display.page_base + video_mode_page_bytes(display.mode));
    display.cursor_row = 0;
    display.cursor_column = 0;
    display.shape = kColourCursorShape;
    display.cursor_placed = false;
    display.bell = false;
    display.finished = false;
    display.shell_line_left = false;
    line_renderer_reset(display.lines);
    if (!terminal_strings().plain_lines) renderer_reset(display.renderer, size.rows, size.columns);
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
    const char* show = terminal_strings().show_sequence;
    terminal_write(show, strlen(show));
    display.renderer.visibility_known = Known::no;
}

void display_finish() {
    if (display.finished || !terminal_present()) return;
    display.finished = true;
    OutputBuffer output{output_room, sizeof output_room, terminal_write};
    append_fresh_line(output);
    output_flush(output);
}

bool display_finish_after_crash(CrashWait wait) {
    if (rendering) return wait == CrashWait::impossible;
    if (display.finished || !terminal_present()) return true;
    display.finished = true;
    char room[kFreshLineRoom];
    OutputBuffer output{room, sizeof room, nullptr};
    append_fresh_line(output);
    if (!output.overflowed) terminal_write_now(output.bytes, output.length);
    return true;
}

// The cursor's row holds the last text shown: an error report or a
// start-up check's message ends there, with no line end after it. A cell
// that is not plain ASCII shows as '?', so the line stays text.
void display_last_line_to_standard_error() {
    if (terminal_present()) return;
    uint32_t columns = video_mode_columns(display.mode);
    const uint8_t* row = &display.memory[display.page_base + 2u * columns * display.cursor_row];
    uint32_t length = columns;
    while (length > 0 && row[2 * (length - 1)] == kBlank) --length;
    if (length == 0) return;
    DiagnosticLineRoom room;
    OutputBuffer line = diagnostics_start_named_line(room);
    for (uint32_t column = 0; column < length; ++column) {
        uint8_t character = row[2 * column];
        output_push(line, character >= 0x20 && character < 0x7F ? static_cast<char>(character) : '?');
    }
    diagnostics_end_line(line);
}

void display_queue_bell() { display.bell = true; }

VideoMode display_mode() { return VideoMode{display.mode, video_mode_columns(display.mode), display.page}; }

void display_set_mode(uint8_t mode) {
    set_page(mode, display.page);
    blank_memory(0, kTextMemorySize);
    mark_every_cell(1);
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
    if (text_memory_store(display.memory, segment, offset, character, attribute, &index)) note_written(index);
}

// A fill inside the displayed page (a clear, a blanked row) is marked in one
// go; any other goes cell by cell.
void display_fill_cells(uint16_t segment, uint16_t offset, uint16_t cells, uint8_t character, uint8_t attribute) {
    uint32_t index;
    uint32_t first = 0;
    bool in_page = cells > 0 && text_memory_index(segment, offset, &index) && index >= display.page_base &&
                   (index - display.page_base) % 2 == 0 &&
                   (first = (index - display.page_base) / 2) + cells <= display.page_cells;
    if (in_page) {
        text_memory_fill(display.memory, index, index + 2u * cells, character, attribute);
        display.written_count += cells - flags_set(&display.written[first], cells);
        memset(&display.written[first], 1, cells);
        widen(display.changed, first);
        widen(display.changed, first + cells - 1);
        return;
    }
    for (uint32_t i = 0; i < cells; ++i) {
        display_store_cell(segment, static_cast<uint16_t>(offset + 2 * i), character, attribute);
    }
}

void display_move_cells(uint16_t segment, uint16_t to, uint16_t from, uint16_t cells) {
    text_memory_move(display.memory, segment, to, from, cells, note_written);
}

// Until the first cell is drawn, a sync has nothing to show (console start
// only hides the cursor, which the first cells' render does as well): it
// sends nothing, so that a terminal that takes no output yet cannot hold
// up the run before its first step, where a break request that came
// meanwhile would be dropped.
void display_sync() {
    if (!terminal_present()) {
        display.bell = false;
        return;
    }
    if (display.written_count == 0 && !display.cursor_placed && !display.bell) return;
    Frame frame = current_frame();
    frame.changed_rows = display.changed_rows;
    frame.written_rows = display.written_rows;
    frame.all_written = display.written_count >= display.page_cells;
    rows_of(display.changed, video_mode_columns(display.mode), display.changed_rows);
    note_written_rows(video_mode_columns(display.mode));
    rendering = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    OutputBuffer output{output_room, sizeof output_room, terminal_write};
    if (terminal_strings().plain_lines) {
        line_renderer_render(display.lines, frame, terminal_strings(), output);
    } else {
        leave_shell_line_before_cells(frame, output);
        renderer_render(display.renderer, frame, terminal_strings(), output);
    }
    display.changed = kEmptySpan;
    if (display.bell) output_append_text(output, terminal_strings().bell_sequence);
    display.bell = false;
    output_flush(output);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    rendering = 0;
}
