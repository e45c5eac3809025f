// The renderer and the code page 437 glyphs, checked through a real
// terminal emulator: what the terminal shows after the renderer's bytes.
#include "platform/host/glyphs.h"
#include "platform/posix/renderer.h"
#include "output_text.h"
#include "vterm_screen.h"

#include "tests/expected.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

TEST(Glyphs, EveryByteHasAVisibleGlyphInUtf8) {
    std::set<uint32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        uint32_t c = cp437_code_point(static_cast<uint8_t>(byte));
        EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << byte << " is a control character";
        if (byte != 0) {
            EXPECT_TRUE(seen.insert(c).second) << "byte " << byte << " repeats a glyph";
        }
        char utf8[kGlyphUtf8Max];
        size_t length = cp437_utf8(static_cast<uint8_t>(byte), utf8);
        EXPECT_EQ(std::string(utf8, length), utf8_of(c)) << "byte " << byte;
    }
    const std::pair<uint8_t, uint32_t> known[] = {
        {0x00, 0x20}, {0x01, 0x263A}, {0x1B, 0x2190}, {0x41, 'A'}, {0x7F, 0x2302}, {0x82, 0xE9},
        {0xB3, 0x2502}, {0xC9, 0x2554}, {0xDB, 0x2588}, {0xE1, 0xDF}, {0xFE, 0x25A0}, {0xFF, 0xA0},
    };
    for (auto [byte, c] : known) EXPECT_EQ(cp437_code_point(byte), c) << "byte " << int{byte};
    EXPECT_EQ(cp437_upper_byte_for(0xE9), 0x82);
    EXPECT_EQ(cp437_upper_byte_for('A'), -1) << "only the upper half is looked up";
}

// A display page of `width` columns, the renderer and a terminal that
// already shows a shell's text.
class RendererTest : public ::testing::Test {
protected:
    void start(int rows, int columns, int width = 80, TerminalStrings strings = terminal_strings_vt100()) {
        width_ = width;
        strings_ = strings;
        cells_.assign(2 * kRendererRows * width, 0);
        for (size_t i = 0; i < cells_.size(); i += 2) {
            cells_[i] = ' ';
            cells_[i + 1] = 7;
        }
        written_.assign(kRendererRows * width, 0);
        renderer_reset(renderer_, rows, columns);
        renderer_.visibility_known = Known::yes;
        renderer_.cursor_visible = true;
        terminal_ = std::make_unique<VtermScreen>(rows, columns);
        terminal_->feed("$ dorlprint");
    }

    void store(int row, int column, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            int cell = row * width_ + column + static_cast<int>(i);
            cells_[2 * cell] = static_cast<uint8_t>(text[i]);
            written_[cell] = 1;
        }
    }

    void clear_all() {
        for (int row = 0; row < kRendererRows; ++row) store(row, 0, std::string(width_, ' '));
    }

    // Renders, feeds the terminal and returns the bytes.
    std::string render(int cursor_row = 0, int cursor_column = 0, bool visible = false) {
        Frame frame{cells_.data(), written_.data(), width_, cursor_row, cursor_column, visible, true};
        std::string out = output_text([&](OutputBuffer& o) { renderer_render(renderer_, frame, strings_, o); });
        terminal_->feed(out);
        return out;
    }

    int width_ = 80;
    TerminalStrings strings_;
    std::vector<uint8_t> cells_;
    std::vector<uint8_t> written_;
    Renderer renderer_{};
    std::unique_ptr<VtermScreen> terminal_;
};

// What a render through a small output buffer sent, piece by piece.
std::string flushed;
void keep_flushed(const char* bytes, size_t length) { flushed.append(bytes, length); }

// The row as the terminal should show it: each cell's glyph, trailing
// blanks cut.
std::string expected_row(const std::vector<uint8_t>& cells, int width, int row) {
    std::string text;
    for (int column = 0; column < width; ++column) text += utf8_of(cp437_code_point(cells[2 * (row * width + column)]));
    return text.erase(text.find_last_not_of(' ') + 1);
}

TEST_F(RendererTest, ARenderBiggerThanItsOutputBufferGoesOutInPiecesAndStillDrawsTheFrame) {
    start(25, 80);
    clear_all();
    for (int row = 0; row < 8; ++row) store(row, 0, std::string(80, 'a'));
    for (int row = 10; row < kRendererRows; ++row) {
        for (int column = 0; column < 80; column += 9) store(row, column, "b");
    }
    render();
    // Erasing the scattered cells one by one costs a cursor address each, more
    // than a clear and the rows of text would; but through this buffer the
    // paint has gone out before the clear can be weighed against it.
    for (int row = 10; row < kRendererRows; ++row) store(row, 0, std::string(80, ' '));
    flushed.clear();
    char room[64];
    OutputBuffer out{room, sizeof room, keep_flushed};
    Frame frame{cells_.data(), written_.data(), width_, 24, 79, true, true};
    renderer_render(renderer_, frame, strings_, out);
    output_flush(out);
    EXPECT_GT(flushed.size(), 10 * sizeof room);
    terminal_->feed(flushed);
    for (int row = 0; row < kRendererRows; ++row) {
        EXPECT_EQ(terminal_->row(row + 1), expected_row(cells_, width_, row)) << "row " << row + 1;
    }
    EXPECT_EQ(terminal_->cursor_row(), 24);
    EXPECT_EQ(terminal_->cursor_column(), 79);
}

TEST_F(RendererTest, EveryByteShowsAsItsGlyphAndNoneActsAsAControl) {
    start(25, 80);
    clear_all();
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    for (int row = 0; row < 4; ++row) store(row + 2, 0, all.substr(row * 64, 64));
    render(0, 0, false);
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(terminal_->code_point(2 + byte / 64, byte % 64), cp437_code_point(static_cast<uint8_t>(byte)))
            << "byte " << byte;
    }
    EXPECT_EQ(terminal_->row(1), "");
    EXPECT_EQ(terminal_->row(7), "") << "no byte moved the terminal's cursor on its own";
    EXPECT_FALSE(terminal_->cursor_visible());
}

TEST_F(RendererTest, AClearScreenIsOneTerminalClear) {
    start(25, 80);
    render();  // the cursor hidden
    clear_all();
    std::string out = render();
    EXPECT_EQ(out, "\x1b[4l\x1b[m\x1b[H\x1b[J") << "the attributes off, then the clear";
    EXPECT_EQ(terminal_->text(), "");
}

// Whatever an earlier command left set, the cells are drawn in the
// terminal's default colours, a clear's blanks among them: the attributes
// go off before the first cells after the terminal is taken over, and only
// then. A render that draws nothing leaves them alone.
TEST_F(RendererTest, ColoursAnEarlierCommandLeftSetReachNoCell) {
    start(25, 80);
    terminal_->feed("\x1b[44;33;1m");
    EXPECT_EQ(render(), "\x1b[?25l") << "nothing drawn, nothing turned off";
    clear_all();
    store(0, 0, "DORL PRINT");
    render(3, 0, true);
    for (int row : {0, 3, 24}) {
        for (int column : {0, 5, 79}) {
            CellLook look = terminal_->look(row, column);
            EXPECT_EQ(look.foreground, kDefaultColour) << row << "," << column;
            EXPECT_EQ(look.background, kDefaultColour) << row << "," << column;
            EXPECT_FALSE(look.bold) << row << "," << column;
        }
    }
    store(3, 0, "y");
    EXPECT_EQ(render(3, 1, true), "y") << "once is enough";
    terminal_->feed("\x1b[41m");
    renderer_reset(renderer_, 25, 80);
    std::string again = render(3, 1, true);
    EXPECT_EQ(again.find("\x1b[4l\x1b[m"), 0u) << "after a reset (a resume), first of all: " << again;
    EXPECT_EQ(terminal_->look(10, 10).background, kDefaultColour);
}

// Saving the cursor's place saves the attributes with it, and the restore
// brings them back: before the program has placed the cursor, each paint
// turns them off again after the save.
TEST_F(RendererTest, BeforeTheCursorIsPlacedEachPaintTurnsTheAttributesOffAfterTheSave) {
    start(25, 80);
    terminal_->feed("\x1b[44;33;1m");
    Frame frame{cells_.data(), written_.data(), width_, 0, 0, true, false};
    for (const char* text : {"Program", "Program too big"}) {
        store(0, 0, text);
        std::string out = output_text([&](OutputBuffer& o) { renderer_render(renderer_, frame, strings_, o); });
        EXPECT_EQ(out.find("\x1b" "7\x1b[4l\x1b[m"), 0u) << out;
        terminal_->feed(out);
        EXPECT_EQ(terminal_->look(0, 0).background, kDefaultColour) << text;
        EXPECT_EQ(terminal_->look(0, 10).background, kDefaultColour) << text;
    }
}

TEST_F(RendererTest, ATerminalWithoutTheSequenceKeepsItsAttributes) {
    TerminalStrings strings = terminal_strings_vt100();
    strings.attributes_off_sequence = "";
    start(25, 80, 80, strings);
    clear_all();
    EXPECT_EQ(render(), "\x1b[?25l\x1b[H\x1b[J");
}

TEST_F(RendererTest, CellsNotYetStoredKeepWhatTheTerminalShowed) {
    start(25, 80);
    store(3, 0, "abc");
    render();
    EXPECT_EQ(terminal_->row(1), "$ dorlprint");
    EXPECT_EQ(terminal_->row(4), "abc");
}

TEST_F(RendererTest, UntilTheProgramPlacesTheCursorItStaysWhereTheShellLeftIt) {
    start(25, 80);
    terminal_->feed("\r\n");
    store(0, 0, "Program too big to fit in memory");
    Frame frame{cells_.data(), written_.data(), width_, 0, 0, true, false};
    std::string out = output_text([&](OutputBuffer& o) { renderer_render(renderer_, frame, strings_, o); });
    terminal_->feed(out);
    EXPECT_EQ(terminal_->row(1), "Program too big to fit in memory");
    EXPECT_EQ(terminal_->cursor_row(), 1);
    EXPECT_EQ(terminal_->cursor_column(), 0);
    EXPECT_TRUE(terminal_->cursor_visible());
}

TEST_F(RendererTest, OnlyChangesGoOutAndCursorMovesOnlyWhereNeeded) {
    start(25, 80);
    clear_all();
    store(0, 0, "Do you really want DORL print? ");
    render(0, 31, true);
    EXPECT_EQ(render(0, 31, true), "") << "an unchanged frame writes nothing";
    store(0, 31, "y");
    EXPECT_EQ(render(0, 32, true), "y") << "an echo at the cursor is the glyph alone";
    store(0, 2, "U");
    EXPECT_EQ(render(0, 32, true), "\x1b[1;3HU\x1b[1;33H");
    store(0, 5, "x");
    store(0, 8, "z");
    EXPECT_EQ(render(0, 32, true), "\x1b[1;6Hx rz\x1b[1;33H") << "a short gap is written over, not jumped";
    EXPECT_EQ(terminal_->row(1), "DoUyox rzally want DORL print? y");
    EXPECT_EQ(terminal_->cursor_row(), 0);
    EXPECT_EQ(terminal_->cursor_column(), 32);
    EXPECT_TRUE(terminal_->cursor_visible());
    EXPECT_EQ(render(0, 32, false), "\x1b[?25l");
    EXPECT_FALSE(terminal_->cursor_visible());
}

// A terminal smaller than the PC screen shows the part that holds the
// cursor: its cell, as much of its row to its left and as much of the
// screen above it as fits; all of the screen from the top left once it
// fits. The rows are "A0123...", "B0123...", one letter a row.
struct ViewCase {
    const char* name;
    int rows;
    int columns;
    int width;
    int cursor_row;
    int cursor_column;
    bool placed;
    int top;  // the PC screen's first row and column in view
    int left;
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class RendererView : public RendererTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(RendererView, ShowsThePartThatHoldsTheCursor) {
    const ViewCase& c = GetParam();
    start(c.rows, c.columns, c.width);
    clear_all();
    for (int row = 0; row < kRendererRows; ++row) {
        std::string text(1, static_cast<char>('A' + row));
        for (int column = 1; column < c.width; ++column) text += static_cast<char>('0' + column % 10);
        store(row, 0, text);
    }
    Frame frame{cells_.data(), written_.data(), width_, c.cursor_row, c.cursor_column, true, c.placed};
    terminal_->feed(output_text([&](OutputBuffer& o) { renderer_render(renderer_, frame, strings_, o); }));
    for (int row = 0; row < c.rows && row < kRendererRows; ++row) {
        std::string expected = expected_row(cells_, width_, row + c.top).substr(c.left, c.columns);
        EXPECT_EQ(terminal_->row(row + 1), expected) << "row " << row + 1;
    }
    if (c.placed) {
        EXPECT_EQ(terminal_->cursor_row(), c.cursor_row - c.top);
        EXPECT_EQ(terminal_->cursor_column(), c.cursor_column - c.left);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallTerminals, RendererView,
    ::testing::Values(ViewCase{"WholeScreenFits", 25, 80, 80, 24, 79, true, 0, 0},
                      ViewCase{"FortyColumnsFitInForty", 25, 40, 40, 3, 39, true, 0, 0},
                      ViewCase{"CursorNearTheTopLeft", 10, 30, 80, 3, 20, true, 0, 0},
                      ViewCase{"CursorAtTheBottomRight", 10, 30, 80, 24, 79, true, 15, 50},
                      ViewCase{"CursorPastTheRightEdge", 25, 30, 40, 3, 32, true, 0, 3},
                      ViewCase{"LastColumnOfFortyOnThirtyNine", 25, 39, 40, 3, 39, true, 0, 1},
                      ViewCase{"CursorBelowTheBottomEdge", 5, 80, 80, 5, 34, true, 1, 0},
                      ViewCase{"CursorNotPlacedYet", 5, 30, 80, 20, 70, false, 0, 0}),
    ::testing::PrintToStringParamName());

TEST_F(RendererTest, AMovedViewDrawsEveryRowAgain) {
    start(5, 30, 40);
    clear_all();
    for (int row = 0; row < kRendererRows; ++row) store(row, 0, std::string(1, static_cast<char>('a' + row)) + "-row");
    render(3, 31, true);
    EXPECT_EQ(terminal_->row(4), "row");
    render(5, 0, true);
    EXPECT_EQ(terminal_->text(), "b-row\nc-row\nd-row\ne-row\nf-row");
    EXPECT_EQ(terminal_->cursor_row(), 4);
    EXPECT_EQ(terminal_->cursor_column(), 0);
}

TEST_F(RendererTest, TheBottomRightCellIsLeftAloneWhereItWouldScroll) {
    TerminalStrings strings = terminal_strings_vt100();
    strings.bottom_right_scrolls = true;
    start(25, 80, 80, strings);
    clear_all();
    store(0, 0, "top");
    store(24, 0, std::string(80, '#'));
    render();
    EXPECT_EQ(terminal_->row(1), "top");
    EXPECT_EQ(terminal_->row(25), std::string(79, '#'));
}

TEST_F(RendererTest, FortyColumnsUseTheLeftOfAWiderTerminal) {
    start(25, 80, 40);
    clear_all();
    store(0, 0, std::string(40, 'a'));
    store(1, 0, "b");
    render(1, 1, true);
    EXPECT_EQ(terminal_->row(1), std::string(40, 'a'));
    EXPECT_EQ(terminal_->row(2), "b");
    EXPECT_EQ(terminal_->cursor_column(), 1);
}

TEST_F(RendererTest, AfterAResetEverythingIsDrawnAgain) {
    start(25, 80);
    clear_all();
    store(0, 0, "banner");
    store(3, 0, "prompt? y");
    render(4, 0, false);
    terminal_->wipe();
    terminal_->feed("garbage the shell wrote");
    renderer_reset(renderer_, 25, 80);
    std::string out = render(4, 0, false);
    EXPECT_EQ(terminal_->text(), "banner\n\n\nprompt? y");
    EXPECT_FALSE(terminal_->cursor_visible());
    EXPECT_LT(out.size(), 60u) << "a redraw of a mostly blank screen clears first";
}

// Where the shell's next output starts after the last render: the start of
// a fresh line below everything shown. The terminal's cursor starts where
// the last render left it, or, for a cursor the program never placed, where
// the shell left it (row `shell_row`).
struct FreshLineCase {
    const char* name;
    int rows;
    std::vector<std::pair<int, std::string>> text;  // row, text from column 0
    int cursor_row;
    int cursor_column;
    bool placed;
    int shell_row;
    int fresh_row;  // the terminal's row of the fresh line
    std::string bytes;
};

void PrintTo(const FreshLineCase& c, std::ostream* out) { *out << c.name; }

class RendererFreshLine : public RendererTest, public ::testing::WithParamInterface<FreshLineCase> {};

TEST_P(RendererFreshLine, StartsBelowEverythingShown) {
    const FreshLineCase& c = GetParam();
    start(c.rows, 80);
    terminal_->feed("\x1b[H\x1b[J");
    if (c.placed) clear_all();
    for (const auto& [row, text] : c.text) store(row, 0, text);
    Frame frame{cells_.data(), written_.data(), width_, c.cursor_row, c.cursor_column, true, c.placed};
    terminal_->feed("\x1b[" + std::to_string(c.shell_row + 1) + ";1H");
    terminal_->feed(output_text([&](OutputBuffer& o) { renderer_render(renderer_, frame, strings_, o); }));
    std::string bytes = output_text([&](OutputBuffer& o) { renderer_fresh_line(renderer_, frame, strings_, o); });
    terminal_->feed(bytes);
    EXPECT_EQ(hex(bytes), hex(c.bytes));
    EXPECT_EQ(terminal_->cursor_row(), c.fresh_row);
    EXPECT_EQ(terminal_->cursor_column(), 0);
    EXPECT_EQ(terminal_->row(c.fresh_row + 1), "") << "a line of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RendererFreshLine,
    ::testing::Values(
        FreshLineCase{"AfterALineEnd", 25, {{0, "banner"}, {3, "Question? y"}}, 4, 0, true, 0, 4, ""},
        FreshLineCase{"AfterTypedText", 25, {{3, "Question? yx"}}, 3, 12, true, 0, 4, "\r\n"},
        FreshLineCase{"AfterAnErrorReport", 25, {{0, "banner"}, {4, "Error 24  at pgm-ctr: 25 "}}, 4, 25, true, 0,
                      5, "\r\n"},
        FreshLineCase{"BelowTextUnderTheCursor", 25, {{2, "x"}, {6, "below"}}, 2, 1, true, 0, 7, "\r\n\n\n\n\n"},
        FreshLineCase{"OnTheBottomRowScrolls", 25, {{24, "last row"}}, 24, 8, true, 0, 24, "\r\n"},
        FreshLineCase{"AMessageOverTheShellsRow", 25, {{0, "Program too big to fit in memory"}}, 0, 0, false, 0, 1,
                      "\x1b[A\r\n"},
        FreshLineCase{"AMessageAboveTheShellsRow", 25, {{0, "Program too big to fit in memory"}}, 0, 0, false, 6,
                      6, "\x1b[A\r\n"},
        FreshLineCase{"NothingShown", 25, {}, 0, 0, false, 3, 3, ""}),
    ::testing::PrintToStringParamName());

}  // namespace
