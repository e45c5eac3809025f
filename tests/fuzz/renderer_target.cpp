// Fuzz target: the POSIX host's renderer, text cells to terminal output.
//
// Input bytes:
//   0, 1   the terminal's rows (1 to 40) and columns (1 to 132)
//   2      bit 0: 80 columns (else 40); bits 1 and 2 the terminal: the VT100
//          set; one that cannot hide the cursor and scrolls when its
//          bottom-right cell is written; one with another clear; one with
//          no clear at all
//   then steps, picked by a byte modulo 5:
//     0  store: a cell number (two bytes), a count, then that many
//        characters stored from that cell on
//     1  cursor: row, column, and a third byte: bit 0 visible, bit 1
//        placed by the program (where the host tells the renderer so)
//     2  render, then render the same frame again
//     3  the terminal is resized (or resumed): rows, columns, and a reset
//     4  every cell counts as stored, as after a clear screen
//   and a last render at the end.
//
// Checked on every output: it is valid UTF-8 with no C1 control; every
// control byte in it begins one of the renderer's own sequences (the
// terminal's clear, hide and show, or a cursor address), and every cursor
// address lies on the terminal. A frame that has just been drawn is not sent
// again. At the end, the way to the fresh line is moves up, a return and
// line feeds, and nothing else.
#include "platform/posix/renderer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/posix/output_text.h"

#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kCells = kRendererRows * kRendererColumns;

struct Terminal {
    TerminalStrings strings;
    int rows;
    int columns;
};

TerminalStrings terminal_kind(uint8_t kind) {
    TerminalStrings strings = terminal_strings_vt100();
    switch (kind % 4) {
    case 1:
        strings.hide_sequence = "";
        strings.show_sequence = "";
        strings.bottom_right_scrolls = true;
        break;
    case 2: strings.clear_sequence = "\x1b[2J\x1b[1;1H"; break;
    case 3: strings.clear_sequence = ""; break;
    default: break;
    }
    return strings;
}

// Sequences and frame fields that a newer host gives the renderer: saving and
// restoring the cursor's place around cells drawn before the program has
// placed the cursor. Taken when the header has them, so that the target
// builds against the host with or without them.
template <typename Strings, typename = void>
struct CursorSaving {
    static void add(const Strings&, std::vector<std::string>&) {}
};
template <typename Strings>
struct CursorSaving<Strings, std::void_t<decltype(Strings::save_sequence), decltype(Strings::restore_sequence)>> {
    static void add(const Strings& strings, std::vector<std::string>& sequences) {
        sequences.push_back(strings.save_sequence);
        sequences.push_back(strings.restore_sequence);
    }
};

template <typename F, typename = void>
struct CursorPlacing {
    static void set(F&, bool) {}
};
template <typename F>
struct CursorPlacing<F, std::void_t<decltype(F::cursor_placed)>> {
    static void set(F& frame, bool placed) { frame.cursor_placed = placed; }
};

// The sequence that turns the attributes off before the first cells, where
// the host has it.
template <typename Strings, typename = void>
struct AttributesOff {
    static void add(const Strings&, std::vector<std::string>&) {}
};
template <typename Strings>
struct AttributesOff<Strings, std::void_t<decltype(Strings::attributes_off_sequence)>> {
    static void add(const Strings& strings, std::vector<std::string>& sequences) {
        sequences.push_back(strings.attributes_off_sequence);
    }
};

std::vector<std::string> own_sequences(const TerminalStrings& strings) {
    std::vector<std::string> sequences = {strings.clear_sequence, strings.hide_sequence, strings.show_sequence};
    CursorSaving<TerminalStrings>::add(strings, sequences);
    AttributesOff<TerminalStrings>::add(strings, sequences);
    return sequences;
}

bool starts_with(const std::string& out, size_t at, const std::string& sequence) {
    return !sequence.empty() && out.compare(at, sequence.size(), sequence) == 0;
}

// The length of the longest of `sequences` that starts at `at`, or 0.
size_t own_sequence_at(const std::string& out, size_t at, const std::vector<std::string>& sequences) {
    size_t longest = 0;
    for (const std::string& sequence : sequences) {
        if (sequence.size() > longest && starts_with(out, at, sequence)) longest = sequence.size();
    }
    return longest;
}

// ESC [ row ; column H. Returns its length, or 0 when `at` holds none.
size_t cursor_address(const std::string& out, size_t at, int* row, int* column) {
    int numbers[2] = {0, 0};
    size_t i = at;
    if (out.compare(i, 2, "\x1b[") != 0) return 0;
    i += 2;
    for (int n = 0; n < 2; ++n) {
        size_t digits = 0;
        while (i < out.size() && out[i] >= '0' && out[i] <= '9' && digits < 4) {
            numbers[n] = numbers[n] * 10 + (out[i++] - '0');
            ++digits;
        }
        if (digits == 0 || i >= out.size() || out[i] != (n == 0 ? ';' : 'H')) return 0;
        ++i;
    }
    *row = numbers[0];
    *column = numbers[1];
    return i - at;
}

// The length of the UTF-8 character at `at`, or 0 when it is not valid
// (cut short, overlong, a surrogate, past U+10FFFF) or is a C1 control.
size_t utf8_character(const std::string& out, size_t at) {
    uint8_t lead = static_cast<uint8_t>(out[at]);
    size_t length;
    uint32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > out.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        uint8_t next = static_cast<uint8_t>(out[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    static const uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code >= 0x80 && code <= 0x9F) return 0;
    return length;
}

void check_output(const std::string& out, const Terminal& terminal) {
    std::vector<std::string> sequences = own_sequences(terminal.strings);
    size_t at = 0;
    while (at < out.size()) {
        uint8_t byte = static_cast<uint8_t>(out[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            ++at;
        } else if (byte >= 0x80) {
            size_t length = utf8_character(out, at);
            FUZZ_CHECK(length > 0, "the output is valid UTF-8 with no C1 control");
            at += length;
        } else if (size_t own = own_sequence_at(out, at, sequences)) {
            at += own;
        } else {
            int row = 0;
            int column = 0;
            size_t length = cursor_address(out, at, &row, &column);
            FUZZ_CHECK(length > 0, "every control byte begins one of the renderer's own sequences");
            FUZZ_CHECK(row >= 1 && row <= terminal.rows && column >= 1 && column <= terminal.columns,
                       "every cursor address lies on the terminal");
            at += length;
        }
    }
}

struct Screen {
    uint8_t cells[2 * kCells];
    uint8_t written[kCells];
    Frame frame;
};

void render(Renderer& renderer, const Screen& screen, const Terminal& terminal) {
    std::string out = output_text([&](OutputBuffer& o) { renderer_render(renderer, screen.frame, terminal.strings, o); });
    check_output(out, terminal);
    std::string again =
        output_text([&](OutputBuffer& o) { renderer_render(renderer, screen.frame, terminal.strings, o); });
    FUZZ_CHECK(again.empty(), "a frame already drawn is not sent again");
}

// The way to the fresh line at the end: moves up, then a return and line
// feeds, at most one a row of the screen each; nothing at all when the
// cursor stands at the start of a line below everything.
void check_fresh_line(Renderer& renderer, const Screen& screen, const Terminal& terminal) {
    std::string out =
        output_text([&](OutputBuffer& o) { renderer_fresh_line(renderer, screen.frame, terminal.strings, o); });
    const std::string up = terminal.strings.up_sequence;
    size_t at = 0;
    int ups = 0;
    while (!up.empty() && out.compare(at, up.size(), up) == 0) {
        at += up.size();
        ++ups;
    }
    FUZZ_CHECK(ups <= kRendererRows, "the way to the fresh line goes up at most the screen's rows");
    if (at == out.size()) return;
    FUZZ_CHECK(out[at] == '\r', "the way to the fresh line has a return after the moves up");
    size_t feeds = out.size() - at - 1;
    FUZZ_CHECK(out.find_first_not_of('\n', at + 1) == std::string::npos && feeds <= kRendererRows,
               "the way to the fresh line ends in line feeds, at most one a row");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    Terminal terminal;
    terminal.rows = 1 + input.byte() % 40;
    terminal.columns = 1 + input.byte() % 132;
    uint8_t flags = input.byte();
    terminal.strings = terminal_kind(static_cast<uint8_t>(flags >> 1));

    static Screen screen;
    for (int i = 0; i < kCells; ++i) {
        screen.cells[2 * i] = ' ';
        screen.cells[2 * i + 1] = 0x07;
        screen.written[i] = 0;
    }
    int width = flags & 1 ? 80 : 40;
    int cells = kRendererRows * width;
    // Named fields, so that a field added to the frame starts as zero.
    screen.frame = Frame{};
    screen.frame.cells = screen.cells;
    screen.frame.written = screen.written;
    screen.frame.width = width;

    static Renderer renderer;
    renderer_reset(renderer, terminal.rows, terminal.columns);
    while (!input.empty()) {
        switch (input.byte() % 5) {
        case 0: {
            int cell = input.word() % cells;
            for (int n = input.byte(); n > 0 && !input.empty(); --n, cell = (cell + 1) % cells) {
                screen.cells[2 * cell] = input.byte();
                screen.written[cell] = 1;
            }
            break;
        }
        case 1:
            screen.frame.cursor_row = input.byte() % kRendererRows;
            screen.frame.cursor_column = input.byte() % width;
            {
                uint8_t shown = input.byte();
                screen.frame.cursor_visible = shown & 1;
                CursorPlacing<Frame>::set(screen.frame, shown & 2);
            }
            break;
        case 2:
            render(renderer, screen, terminal);
            break;
        case 3:
            terminal.rows = 1 + input.byte() % 40;
            terminal.columns = 1 + input.byte() % 132;
            renderer_reset(renderer, terminal.rows, terminal.columns);
            break;
        case 4:
            for (int i = 0; i < cells; ++i) screen.written[i] = 1;
            break;
        }
    }
    render(renderer, screen, terminal);
    check_fresh_line(renderer, screen, terminal);
    return 0;
}
