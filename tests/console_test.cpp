/*
 * Runs console operations on a simulated machine and compares what they leave on the screen, in
 * text memory, in the cursor and in the log with what is expected. Each test fills a SimMachine
 * with the state found at start, hands sim_run a function that plays the program, and judges the
 * SimResult that comes back. What can only be seen during the run, such as the output position or
 * the hidden cursor's shape, is stored in a variable by that function and checked afterwards.
 * Tables of named cases drive the tests that repeat one pattern over many inputs, modes or
 * adapters.
 */
#include "common/console.h"
#include "common/run_frame.h"
#include "common/test_access.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Each case runs its operations after console start and checks the rows it
// names and the output position the operations leave.
struct ScreenCase {
    const char* name;
    uint8_t mode;
    std::function<void()> operations;
    std::vector<std::pair<int, std::string>> rows;  // row number, text (trailing blanks cut)
    // Row and column count from 1. A case with an empty `rows` checks this position alone.
    OutputPosition position;
};

// GoogleTest finds this overload by the argument's type, and PrintToStringParamName turns its
// output into the test's name. Case names must therefore be unique within their table and hold
// only letters, digits and underscores.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// Set inside the run, after the operations, and read once sim_run has returned. A test that checks
// it must set it in its own run first, or it would see the position an earlier test left.
OutputPosition position_after;

class ConsoleScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(ConsoleScreen, RowsAndOutputPosition) {
    const ScreenCase& c = GetParam();
    SimMachine machine;
    machine.mode = c.mode;
    SimResult result = sim_run(machine, [&] {
        // Puts the output position at row 1, column 1, which all the expected positions in the
        // table count from.
        console_clear_screen();
        c.operations();
        position_after = console_output_position();
    });
    for (const auto& [row, text] : c.rows) EXPECT_EQ(result.row_text(row), text) << "row " << row;
    EXPECT_EQ(position_after.row, c.position.row);
    EXPECT_EQ(position_after.column, c.position.column);
}

// Text shown this way is kept together: when it does not fit on the rest of the row, it starts on
// a new line.
void show(const std::string& s) { console_show_text(bytes_of(s)); }
// Bytes written this way have no such test and run on over the end of the row: "abc" from column
// 79 leaves "ab" on row 1 and "c" on row 2.
void write(const std::string& s) { console_write_bytes(bytes_of(s)); }
// Gets there by writing `column` - 1 dots, so it counts on the position being in column 1, and the
// dots appear in the expected rows. `column` must be at least 1.
void at_column(int column) { write(std::string(column - 1, '.')); }
void line_ends(int n) {
    for (int i = 0; i < n; ++i) console_line_end();
}

// Exactly one row of an 80-column mode. Filling the row moves the position to the next one at
// once, so a line end after it goes from row 2 to row 3 and leaves row 2 empty.
const std::string k80(80, 'x');
// Tries both sides of the fit: from column 50 the text ends in column 80 (49 + 31) and stays on
// the row, from column 51 it would need 81 columns and moves to row 2.
const std::string k31(31, 'b');

// Tab stops are eight columns apart: after "abc" a tab fills columns 4 to 8 and the x lands in
// column 9, while from column 73 it fills the row and wraps. Text longer than a row starts on a
// new line even from column 1, so 82 characters leave row 1 empty. 23 line ends lead from row 1 to
// row 24, where the downward and rightward moves stop. The literals after \x0c and \x07 are split
// because the d or b that follows would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleScreen,
    testing::Values(
        ScreenCase{"TextThenLineEnds", 3, [] { show("hello"); line_ends(3); }, {{1, "hello"}, {2, ""}, {3, ""}}, {4, 1}},
        ScreenCase{"EmptyTextWritesNothing", 3, [] { at_column(5); show(""); }, {{1, "...."}, {2, ""}}, {1, 5}},
        ScreenCase{"FullRowWrapsEagerly", 3, [] { show(k80); console_line_end(); }, {{1, k80}, {2, ""}}, {3, 1}},
        ScreenCase{"TextThatDoesNotFitStartsNewLine", 3, [] { at_column(51); show(k31); },
                   {{1, std::string(50, '.')}, {2, k31}}, {2, 32}},
        ScreenCase{"TextThatExactlyFitsStaysOnRow", 3, [] { at_column(50); show(k31); },
                   {{1, std::string(49, '.') + k31}, {2, ""}}, {2, 1}},
        ScreenCase{"LongTextLeavesCurrentRowEmpty", 3, [] { show(k80 + "yz"); }, {{1, ""}, {2, k80}, {3, "yz"}}, {3, 3}},
        ScreenCase{"FortyColumnsLongText", 1, [] { show(std::string(45, 'q')); },
                   {{1, ""}, {2, std::string(40, 'q')}, {3, "qqqqq"}}, {3, 6}},
        ScreenCase{"WriteBytesHasNoFitTest", 3, [] { at_column(79); write("abc"); }, {{1, std::string(78, '.') + "ab"}, {2, "c"}}, {2, 2}},
        ScreenCase{"CarriageReturnIsNewLine", 3, [] { show("ab\rcd"); }, {{1, "ab"}, {2, "cd"}}, {2, 3}},
        ScreenCase{"CarriageReturnLineFeedIsTwoLines", 3, [] { show("ab\r\ncd"); }, {{1, "ab"}, {2, ""}, {3, "cd"}}, {3, 3}},
        ScreenCase{"BackspaceByteIsAGlyph", 3, [] { show("a\bb"); }, {{1, "a\bb"}}, {1, 4}},
        ScreenCase{"EscapeByteIsAGlyph", 3, [] { show("\x1b[2J"); }, {{1, "\x1b[2J"}}, {1, 5}},
        ScreenCase{"TabFromColumnOne", 3, [] { write("\tx"); }, {{1, "        x"}}, {1, 10}},
        ScreenCase{"TabFromMidStop", 3, [] { write("abc\tx"); }, {{1, "abc     x"}}, {1, 10}},
        ScreenCase{"TabAtColumn73Wraps", 3, [] { at_column(73); write("\t"); }, {{1, std::string(72, '.')}}, {2, 1}},
        ScreenCase{"TabAtLastColumnWritesOneSpace", 3, [] { at_column(80); write("\tz"); }, {{2, "z"}}, {2, 2}},
        ScreenCase{"VerticalTabHomesWithoutErasing", 3, [] { write("abc\r\x0bZ"); }, {{1, "Zbc"}}, {1, 2}},
        ScreenCase{"FormFeedClears", 3, [] { write("abc\r\x0c" "d"); }, {{1, "d"}, {2, ""}}, {1, 2}},
        ScreenCase{"LeftFromColumnOneGoesToRowAbove", 3, [] { line_ends(4); write("\x1d"); }, {}, {4, 80}},
        ScreenCase{"LeftAtHomeStays", 3, [] { write("\x1d"); }, {}, {1, 1}},
        ScreenCase{"RightFromLastColumnGoesToNextRow", 3, [] { at_column(80); write("\x1c"); }, {}, {2, 1}},
        ScreenCase{"RightOnRow24LastColumnStays", 3, [] { line_ends(23); at_column(80); write("\x1c"); }, {}, {24, 80}},
        ScreenCase{"UpOnRowOneStays", 3, [] { write("ab\x1e"); }, {}, {1, 3}},
        ScreenCase{"UpMovesOneRow", 3, [] { line_ends(2); write("ab\x1e"); }, {}, {2, 3}},
        ScreenCase{"DownStopsAtRow24", 3, [] { line_ends(23); write("\x1f\x1f"); }, {}, {24, 1}},
        ScreenCase{"BellDoesNotMove", 3, [] { write("a\x07" "b"); }, {{1, "ab"}}, {1, 3}}),
    testing::PrintToStringParamName());

// Rows 1 to 25 hold their own letters, left there before the program ran;
// the output position starts on `start_row`.
SimResult on_lettered_screen(uint8_t start_row, const std::function<void()>& operations) {
    SimMachine machine;
    // The machine's cursor counts rows from 0, `start_row` from 1. The screen is not cleared in
    // this run, as that would erase the letters.
    machine.cursor_row = static_cast<uint8_t>(start_row - 1);
    return sim_run(machine, [&] {
        // A row is 80 cells of two bytes, hence 160: row 24 starts at offset 23 * 160 = 3680 and
        // gets 'X', row 25 gets 'Y'.
        for (int row = 0; row < 25; ++row)
            video_store_cell(kColourTextSegment, static_cast<uint16_t>(row * 160), static_cast<uint8_t>('A' + row), 7);
        operations();
        position_after = console_output_position();
    });
}

TEST(ConsoleScroll, LineEndOnRow24ScrollsRowsOneToTwentyFourOnly) {
    // Every letter from B to X moves up one row and A is lost; row 24 comes in blank, and the Y on
    // row 25 must stay where it is.
    SimResult result = on_lettered_screen(24, [] { console_line_end(); });
    EXPECT_EQ(result.row_text(1), "B");
    EXPECT_EQ(result.row_text(23), "X");
    EXPECT_EQ(result.row_text(24), "");
    EXPECT_EQ(result.row_text(25), "Y");
    EXPECT_EQ(position_after.row, 24);
    EXPECT_EQ(position_after.column, 1);
}

TEST(ConsoleScroll, NewLineFromRow25ScrollsAndGoesToRow24) {
    // The 80 marks fill row 25, and the wrap at its end scrolls rows 1 to 24 and goes back up to
    // row 24, where the z lands. Row 25 is outside the scroll and keeps its marks.
    SimResult result = on_lettered_screen(25, [] { write(std::string(80, '!') + "z"); });
    EXPECT_EQ(result.row_text(1), "B");
    EXPECT_EQ(result.row_text(23), "X");
    EXPECT_EQ(result.row_text(24), "z");
    EXPECT_EQ(result.row_text(25), std::string(80, '!'));
    EXPECT_EQ(position_after.row, 24);
    EXPECT_EQ(position_after.column, 2);
}

TEST(ConsoleScroll, EveryCellGetsTheNormalAttribute) {
    SimResult result = sim_run(SimMachine{}, [] {
        console_clear_screen();
        show("abc");
        // The first 23 line ends reach row 24 and the other 7 scroll, so the blank rows that
        // scrolling brings in are checked as well.
        line_ends(30);
    });
    for (const auto& row : result.screen)
        for (const SimCell& cell : row) ASSERT_EQ(cell.attribute, kNormalAttribute);
}

// Where a mode's text goes: segment, page size and width.
struct PageCase {
    const char* name;
    uint8_t mode;
    uint8_t page;
    uint32_t address;  // of row 1, column 1 from B000:0000
    uint8_t width;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class ConsolePages : public testing::TestWithParam<PageCase> {};

TEST_P(ConsolePages, TextLandsOnTheDisplayedPageOnly) {
    const PageCase& c = GetParam();
    SimMachine machine;
    machine.mode = c.mode;
    machine.page = c.page;
    SimResult result = sim_run(machine, [] { show("Hi"); });
    EXPECT_EQ(result.width, c.width);
    EXPECT_EQ(result.row_text(1), "Hi");
    // Steps over the attribute bytes and looks at characters only. Comparing the two truth values
    // catches both a missing letter and a stray one on any other page.
    for (uint32_t i = 0; i < result.text_memory.size(); i += 2) {
        bool ours = i == c.address || i == c.address + 2;
        ASSERT_EQ(result.text_memory[i] != ' ', ours) << "offset " << i;
    }
}

// A page takes 2048 bytes in the 40-column modes and 4096 in the 80-column ones, so page 3 of mode
// 1 starts at 0x8000 + 6144 = 0x9800. The colour modes begin at 0x8000, which is segment B800;
// mode 7 begins at B000 itself.
INSTANTIATE_TEST_SUITE_P(Modes, ConsolePages,
                         testing::Values(PageCase{"Mode0", 0, 0, 0x8000, 40},
                                         PageCase{"Mode1Page3", 1, 3, 0x8000 + 3 * 2048, 40},
                                         PageCase{"Mode2", 2, 0, 0x8000, 80},
                                         PageCase{"Mode3Page1", 3, 1, 0x8000 + 4096, 80},
                                         PageCase{"Mode7", 7, 0, 0x0000, 80}),
                         testing::PrintToStringParamName());

// A graphics mode gives way to its adapter's text mode at console start,
// before anything is drawn (setting a mode blanks text memory, and the text
// shown is still there); that text mode is the one the end keeps.
TEST(ConsoleStart, GraphicsModeSwitchesToTheTextMode) {
    struct GraphicsCase {
        uint8_t mode;
        DisplayClass display;
        uint8_t text_mode;
    };
    for (const GraphicsCase& c : {GraphicsCase{0x13, DisplayClass::vga, 3}, GraphicsCase{6, DisplayClass::cga, 3},
                                  GraphicsCase{0x11, DisplayClass::mcga, 3}}) {
        SimMachine machine;
        machine.mode = c.mode;
        machine.display = c.display;
        SimResult result = sim_run(machine, [] { show("Hi"); });
        EXPECT_EQ(result.mode, c.text_mode) << "mode " << int{c.mode};
        EXPECT_EQ(result.row_text(1), "Hi");
        // rfind with position 0 is a test for a prefix. Exactly one mode change means that the
        // switch at start happened and that the end did not set the graphics mode again.
        EXPECT_EQ(std::count_if(result.log.begin(), result.log.end(),
                                [](const std::string& line) { return line.rfind("set mode", 0) == 0; }),
                  1);
    }
}

TEST(ConsoleStart, OutputGoesOnWhereTheCursorWas) {
    SimMachine machine;
    // Counted from 0: the text starts on row 10, column 5, as row_text counts them, behind four
    // blanks.
    machine.cursor_row = 9;
    machine.cursor_column = 4;
    SimResult result = sim_run(machine, [] { write("ok"); });
    EXPECT_EQ(result.row_text(10), "    ok");
    EXPECT_EQ(result.cursor_row, 9);  // back at the output position at the end
    EXPECT_EQ(result.cursor_column, 6);
}

struct ShapeCase {
    const char* name;
    uint8_t mode;
    // The first line of the cursor is in the high byte and the last in the low byte, as the BIOS
    // has them.
    uint16_t found;
    uint16_t given_back;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class CursorShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(CursorShape, IsHiddenDuringTheRunAndGivenBackCorrected) {
    const ShapeCase& c = GetParam();
    SimMachine machine;
    machine.mode = c.mode;
    machine.cursor_shape = c.found;
    // Read inside the run, because by the time sim_run returns the shape has been given back.
    uint16_t during = 0;
    SimResult result = sim_run(machine, [&] {
        show("x");
        // The BIOS cursor is neither moved nor shown while hidden.
        during = video_get_cursor(0).shape;
    });
    EXPECT_EQ(during, c.given_back | kCursorHiddenBit);
    EXPECT_EQ(result.cursor_shape, c.given_back);
}

// In mode 7 the colour shape 0x0607 becomes 0x0B0C, and a cursor found hidden stays hidden (0x2607
// becomes 0x2B0C). The swapped 0x0067 becomes 0x0607 in either mode; it is not then corrected a
// second time to 0x0B0C. Other shapes come back as found.
INSTANTIATE_TEST_SUITE_P(Shapes, CursorShape,
                         testing::Values(ShapeCase{"ColourKept", 3, 0x0607, 0x0607},
                                         ShapeCase{"ColourShapeInMode7", 7, 0x0607, 0x0B0C},
                                         ShapeCase{"HiddenColourShapeInMode7", 7, 0x2607, 0x2B0C},
                                         ShapeCase{"SwappedLines", 3, 0x0067, 0x0607},
                                         ShapeCase{"SwappedLinesInMode7", 7, 0x0067, 0x0607},
                                         ShapeCase{"MonoKept", 7, 0x0B0C, 0x0B0C},
                                         ShapeCase{"BlockKept", 3, 0x0E0F, 0x0E0F}),
                         testing::PrintToStringParamName());

struct RetraceCase {
    const char* name;
    uint8_t mode;
    DisplayClass display;
    std::vector<std::string> environment;
    // Whether there was a wait at all; the number of waits is not compared.
    bool waits;
};

void PrintTo(const RetraceCase& c, std::ostream* out) { *out << c.name; }

class RetraceWait : public testing::TestWithParam<RetraceCase> {};

TEST_P(RetraceWait, FollowsTheAdapterAndCgaSnowCheck) {
    const RetraceCase& c = GetParam();
    SimMachine machine;
    machine.mode = c.mode;
    machine.display = c.display;
    machine.environment = c.environment;
    SimResult result = sim_run(machine, [] { show("abc"); });
    EXPECT_EQ(result.retrace_waits > 0, c.waits);
    EXPECT_EQ(result.row_text(1), "abc");
}

// Without a usable CGASNOWCHK only the CGA waits, and 40 columns or the mono adapter never wait,
// whatever it says. Values that must not count are tried where a misreading would show: "no" on a
// CGA, which would stop waiting if it were taken as false, and "1" on a VGA, which would start
// waiting if it were taken as true.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetraceWait,
    testing::Values(RetraceCase{"CgaColourDefault", 3, DisplayClass::cga, {}, true},
                    RetraceCase{"CgaMode2Default", 2, DisplayClass::cga, {}, true},
                    RetraceCase{"CgaFortyColumnsNever", 1, DisplayClass::cga, {"CGASNOWCHK=T"}, false},
                    RetraceCase{"VgaDefault", 3, DisplayClass::vga, {}, false},
                    RetraceCase{"EgaDefault", 3, DisplayClass::ega, {}, false},
                    RetraceCase{"McgaDefault", 3, DisplayClass::mcga, {}, false},
                    RetraceCase{"MonoNever", 7, DisplayClass::mda, {"CGASNOWCHK=Y"}, false},
                    RetraceCase{"VgaTrue", 3, DisplayClass::vga, {"CGASNOWCHK=True"}, true},
                    RetraceCase{"VgaLowerY", 3, DisplayClass::vga, {"CGASNOWCHK=y"}, true},
                    RetraceCase{"CgaFalse", 3, DisplayClass::cga, {"CGASNOWCHK=false"}, false},
                    RetraceCase{"CgaOtherValueKeepsDefault", 3, DisplayClass::cga, {"CGASNOWCHK=no"}, true},
                    RetraceCase{"VgaOtherValueKeepsDefault", 3, DisplayClass::vga, {"CGASNOWCHK=1"}, false},
                    RetraceCase{"CgaEmptyValueKeepsDefault", 3, DisplayClass::cga, {"CGASNOWCHK="}, true},
                    RetraceCase{"LongerNameDoesNotCount", 3, DisplayClass::vga, {"CGASNOWCHKX=T"}, false}),
    testing::PrintToStringParamName());

TEST(ConsoleBell, PlaysTheToneInTheBackgroundAndFinishesAtTheEnd) {
    SimResult result = sim_run(SimMachine{}, [] { write("\x07"); });
    auto tone = std::find(result.log.begin(), result.log.end(), "tone 1492 2048 144");
    ASSERT_NE(tone, result.log.end());
    // The search starts at the tone's own entry, so only a finish logged after it counts.
    EXPECT_NE(std::find(tone, result.log.end(), "tone finish"), result.log.end());
}

}  // namespace
