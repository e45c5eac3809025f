// Fuzz target: the POSIX host's renderer against the straightforward one it
// must match (tests/fuzz/reference_renderer.h). Both are given the same
// frames, each from its own state, and must write the same bytes every time.
//
// Input bytes:
//   0, 1   the terminal's rows (1 to 30) and columns (1 to 100)
//   2      bit 0: 80 columns (else 40); bit 1: writing the bottom-right cell
//          scrolls; bits 2 to 7, modulo 7, the rest of the terminal: the
//          VT100 set; no hide and show; a longer cursor address; a shorter
//          one; no clear; a longer clear; a one-byte clear and no save and
//          restore
//   then steps, one byte each and the bytes the step takes. Bits 0 to 2 of
//   that byte pick the step:
//     0  store a run: a cell number (two bytes), a count, then that many
//        characters stored from that cell on
//     1  store scattered: a cell number, a stride, a count, then that many
//        characters stored a stride apart
//     2  store one character many times: a cell number, a count and the
//        character (a blank fills a row as cheaply as a clear would)
//     3  a new mode: every cell stored blank; a byte, bit 0 also switches
//        between 40 and 80 columns
//     4  the cursor: row, column, and a byte: bit 0 visible, bit 1 placed
//     5  a resize or resume: rows, columns and a reset of both renderers;
//        a byte, bit 0: the cursor taken to be visible, as at start
//     6  the cursor's visibility forgotten, as when the host shows it itself
//     7  nothing: the same frame again
//   bits 3 and 4 how the fast renderer gets the row flags: as the host's
//   display works them out (the rows from the first to the last cell stored
//   since the last render); only the rows with a cell stored; none, and not
//   the flag that every cell is stored; no row flags but that flag. Bit 7
//   holds the render back, so that the next step's stores add to this one's.
//   A render follows every other step, and the last one.
#include "platform/posix/renderer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/reference_renderer.h"
#include "tests/posix/output_text.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

constexpr int kCells = kRendererRows * kRendererColumns;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kNormalAttribute = 0x07;
constexpr uint8_t kHoldRender = 0x80;

enum class Hints : uint8_t { display, stored_rows, none, all_written_only };

// ESC [ row ; column H with both numbers three digits long.
void padded_cursor_address(OutputBuffer& out, int row, int column) {
    char sequence[16];
    int length = snprintf(sequence, sizeof sequence, "\x1b[%03d;%03dH", row + 1, column + 1);
    output_append(out, sequence, static_cast<size_t>(length));
}

// ESC Y, then the row and the column each offset by 32, as on a VT52.
void vt52_cursor_address(OutputBuffer& out, int row, int column) {
    output_append_text(out, "\x1bY");
    output_push(out, static_cast<char>(row + 32));
    output_push(out, static_cast<char>(column + 32));
}

// The terminal kind `kind` made from a VT100 set.
TerminalStrings terminal_kind(TerminalStrings strings, uint8_t kind, bool bottom_right_scrolls) {
    strings.bottom_right_scrolls = bottom_right_scrolls;
    switch (kind % 7) {
    case 1:
        strings.hide_sequence = "";
        strings.show_sequence = "";
        break;
    case 2: strings.move_cursor = padded_cursor_address; break;
    case 3: strings.move_cursor = vt52_cursor_address; break;
    case 4: strings.clear_sequence = ""; break;
    case 5: strings.clear_sequence = "\x1b[2J\x1b[1;1H"; break;
    case 6:
        strings.clear_sequence = "\f";
        strings.save_sequence = "";
        strings.restore_sequence = "";
        break;
    default: break;
    }
    return strings;
}

bool same(const char* first, const char* second) { return strcmp(first, second) == 0; }

bool same_sequences(const TerminalStrings& first, const TerminalStrings& second) {
    return same(first.clear_sequence, second.clear_sequence) && same(first.hide_sequence, second.hide_sequence) &&
           same(first.show_sequence, second.show_sequence) && same(first.save_sequence, second.save_sequence) &&
           same(first.restore_sequence, second.restore_sequence) &&
           first.bottom_right_scrolls == second.bottom_right_scrolls;
}

// A span of cells from the first to the last stored, as the display keeps
// it; first > last: empty.
struct Span {
    int first;
    int last;
};
constexpr Span kEmptySpan = {kCells, -1};

// The page, and what the display knows of it between renders.
struct Screen {
    uint8_t cells[2 * kCells];
    uint8_t written[kCells];
    int width;
    int cursor_row;
    int cursor_column;
    bool cursor_visible;
    bool cursor_placed;
    Span stored;                      // cells stored since the last render
    uint8_t stored_in[kRendererRows];  // rows with a cell stored since then
    uint8_t changed_rows[kRendererRows];
    uint8_t written_rows[kRendererRows];
};

struct Terminal {
    int rows;
    int columns;
    TerminalStrings fast_strings;
    TerminalStrings reference_strings;
};

struct Renderers {
    Renderer fast;
    reference::Renderer slow;
};

int page_cells(const Screen& screen) { return kRendererRows * screen.width; }

void store(Screen& screen, int cell, uint8_t character) {
    screen.cells[2 * cell] = character;
    screen.cells[2 * cell + 1] = kNormalAttribute;
    screen.written[cell] = 1;
    if (cell < screen.stored.first) screen.stored.first = cell;
    if (cell > screen.stored.last) screen.stored.last = cell;
    screen.stored_in[cell / screen.width] = 1;
}

void store_every_cell_blank(Screen& screen) {
    for (int cell = 0; cell < kCells; ++cell) {
        screen.cells[2 * cell] = kBlank;
        screen.cells[2 * cell + 1] = kNormalAttribute;
        screen.written[cell] = 1;
    }
    screen.stored = Span{0, kCells - 1};
    memset(screen.stored_in, 1, sizeof screen.stored_in);
}

bool every_cell_written(const Screen& screen) {
    for (int cell = 0; cell < page_cells(screen); ++cell) {
        if (!screen.written[cell]) return false;
    }
    return true;
}

// The fast renderer's frame with the row flags `hints` asks for.
Frame fast_frame(Screen& screen, Hints hints) {
    Frame frame{};
    frame.cells = screen.cells;
    frame.written = screen.written;
    frame.width = screen.width;
    frame.cursor_row = screen.cursor_row;
    frame.cursor_column = screen.cursor_column;
    frame.cursor_visible = screen.cursor_visible;
    frame.cursor_placed = screen.cursor_placed;
    if (hints == Hints::none) return frame;
    frame.all_written = every_cell_written(screen);
    if (hints == Hints::all_written_only) return frame;
    for (int row = 0; row < kRendererRows; ++row) {
        const uint8_t* written = &screen.written[row * screen.width];
        screen.written_rows[row] = memchr(written, 1, static_cast<size_t>(screen.width)) != nullptr;
        if (hints == Hints::stored_rows) {
            screen.changed_rows[row] = screen.stored_in[row];
        } else {
            int first_row = screen.stored.first / screen.width;
            int last_row = screen.stored.last / screen.width;
            screen.changed_rows[row] = screen.stored.first <= screen.stored.last && row >= first_row && row <= last_row;
        }
    }
    frame.changed_rows = screen.changed_rows;
    frame.written_rows = screen.written_rows;
    return frame;
}

reference::Frame reference_frame(const Screen& screen) {
    reference::Frame frame{};
    frame.cells = screen.cells;
    frame.written = screen.written;
    frame.width = screen.width;
    frame.cursor_row = screen.cursor_row;
    frame.cursor_column = screen.cursor_column;
    frame.cursor_visible = screen.cursor_visible;
    frame.cursor_placed = screen.cursor_placed;
    return frame;
}

// The bytes with every control byte and every byte from 0x7F up written
// as \xNN, for the report of a difference.
std::string escaped(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        uint8_t byte = static_cast<uint8_t>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text.push_back(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
}

void report_difference(int render, const Terminal& terminal, const Screen& screen, Hints hints,
                       const std::string& fast, const std::string& slow) {
    size_t at = 0;
    while (at < fast.size() && at < slow.size() && fast[at] == slow[at]) ++at;
    fprintf(stderr,
            "render %d: terminal %dx%d, width %d, cursor %d,%d visible %d placed %d, hints %d\n"
            "  fast:      \"%s\"\n  reference: \"%s\"\n  first difference at byte %zu\n",
            render, terminal.rows, terminal.columns, screen.width, screen.cursor_row, screen.cursor_column,
            screen.cursor_visible, screen.cursor_placed, static_cast<int>(hints), escaped(fast).c_str(),
            escaped(slow).c_str(), at);
}

void render(Renderers& renderers, const Terminal& terminal, Screen& screen, Hints hints, int count) {
    std::string fast = output_text(
        [&](OutputBuffer& out) { renderer_render(renderers.fast, fast_frame(screen, hints), terminal.fast_strings, out); });
    std::string slow;
    reference::renderer_render(renderers.slow, reference_frame(screen), terminal.reference_strings, slow);
    if (fast != slow) report_difference(count, terminal, screen, hints, fast, slow);
    FUZZ_CHECK(fast == slow, "the fast renderer writes what the reference renderer writes");
    screen.stored = kEmptySpan;
    memset(screen.stored_in, 0, sizeof screen.stored_in);
}

void reset(Renderers& renderers, Terminal& terminal, FuzzInput& input) {
    terminal.rows = 1 + input.byte() % 30;
    terminal.columns = 1 + input.byte() % 100;
    renderer_reset(renderers.fast, terminal.rows, terminal.columns);
    reference::renderer_reset(renderers.slow, terminal.rows, terminal.columns);
}

// At start the host takes the terminal's cursor to be visible.
void take_cursor_visible(Renderers& renderers) {
    renderers.fast.visibility_known = Known::yes;
    renderers.fast.cursor_visible = true;
    renderers.slow.visibility_known = reference::Known::yes;
    renderers.slow.cursor_visible = true;
}

void forget_visibility(Renderers& renderers) {
    renderers.fast.visibility_known = Known::no;
    renderers.slow.visibility_known = reference::Known::no;
}

enum class Spacing : uint8_t { run, scattered };

// A cell number, for scattered cells a stride, a count, then the characters.
void store_characters(Screen& screen, FuzzInput& input, Spacing spacing) {
    int cells = page_cells(screen);
    int cell = input.word() % cells;
    int stride = spacing == Spacing::scattered ? 1 + input.byte() : 1;
    for (int n = input.byte(); n > 0 && !input.empty(); --n, cell = (cell + stride) % cells) {
        store(screen, cell, input.byte());
    }
}

void store_repeated(Screen& screen, FuzzInput& input) {
    int cells = page_cells(screen);
    int cell = input.word() % cells;
    int count = input.byte();
    uint8_t character = input.byte();
    for (int n = count; n > 0; --n, cell = (cell + 1) % cells) store(screen, cell, character);
}

void place_cursor(Screen& screen, FuzzInput& input) {
    screen.cursor_row = input.byte() % kRendererRows;
    screen.cursor_column = input.byte() % screen.width;
    uint8_t flags = input.byte();
    screen.cursor_visible = flags & 1;
    screen.cursor_placed = flags & 2;
}

void start_screen(Screen& screen, int width) {
    for (int cell = 0; cell < kCells; ++cell) {
        screen.cells[2 * cell] = kBlank;
        screen.cells[2 * cell + 1] = kNormalAttribute;
        screen.written[cell] = 0;
    }
    screen.width = width;
    screen.cursor_row = 0;
    screen.cursor_column = 0;
    screen.cursor_visible = true;
    screen.cursor_placed = false;
    screen.stored = kEmptySpan;
    memset(screen.stored_in, 0, sizeof screen.stored_in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    static Renderers renderers;
    Terminal terminal;
    reset(renderers, terminal, input);
    uint8_t flags = input.byte();
    bool scrolls = flags & 2;
    uint8_t kind = static_cast<uint8_t>(flags >> 2);
    terminal.fast_strings = terminal_kind(terminal_strings_vt100(), kind, scrolls);
    terminal.reference_strings = terminal_kind(reference::terminal_strings_vt100(), kind, scrolls);
    FUZZ_CHECK(same_sequences(terminal.fast_strings, terminal.reference_strings),
               "both renderers' VT100 sets hold the same sequences");
    take_cursor_visible(renderers);

    static Screen screen;
    start_screen(screen, flags & 1 ? 80 : 40);
    int renders = 0;
    Hints hints = Hints::display;
    while (!input.empty()) {
        uint8_t step = input.byte();
        hints = static_cast<Hints>(step >> 3 & 3);
        switch (step & 7) {
        case 0: store_characters(screen, input, Spacing::run); break;
        case 1: store_characters(screen, input, Spacing::scattered); break;
        case 2: store_repeated(screen, input); break;
        case 3:
            if (input.byte() & 1) screen.width = screen.width == 80 ? 40 : 80;
            screen.cursor_column %= screen.width;
            store_every_cell_blank(screen);
            break;
        case 4: place_cursor(screen, input); break;
        case 5:
            reset(renderers, terminal, input);
            if (input.byte() & 1) take_cursor_visible(renderers);
            break;
        case 6: forget_visibility(renderers); break;
        default: break;
        }
        if (!(step & kHoldRender)) render(renderers, terminal, screen, hints, ++renders);
    }
    render(renderers, terminal, screen, hints, ++renders);
    return 0;
}
