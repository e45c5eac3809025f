// The plain-lines renderer: the bytes it writes for frames built by hand,
// compared whole, as a terminal without cursor addressing receives them.
#include "platform/posix/line_renderer.h"
#include "output_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A display page of 80 columns, all blank and all stored by the program,
// and the renderer with the plain-lines strings.
class LineRendererTest : public ::testing::Test {
protected:
    LineRendererTest() {
        strings_ = terminal_strings_plain_lines("\a");
        // A cell takes two bytes, the character and then its attribute, while `written_` has one
        // entry per cell. Hence the factor 2 here and the steps of 2 below.
        cells_.assign(2 * kRendererRows * kWidth, 0);
        for (size_t i = 0; i < cells_.size(); i += 2) {
            cells_[i] = ' ';
            cells_[i + 1] = 7;
        }
        written_.assign(kRendererRows * kWidth, 1);
        line_renderer_reset(lines_);
    }

    // Puts text on the page as the program would and marks its cells as stored; the attributes
    // stay as they are. Row 3, column 8 is cell 3 * 80 + 8 = 248, with its character at byte 496.
    // Nothing stops at column 79: longer text would run on into the next row.
    void store(int row, int column, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            int cell = row * kWidth + column + static_cast<int>(i);
            cells_[2 * cell] = static_cast<uint8_t>(text[i]);
            written_[cell] = 1;
        }
    }

    // `not_placed` still counts as visible in the frame, so the two reasons for holding output
    // back are tested apart.
    enum class Cursor { shown, hidden, not_placed };

    Frame frame(int cursor_row, int cursor_column, Cursor cursor) {
        bool visible = cursor != Cursor::hidden;
        bool placed = cursor != Cursor::not_placed;
        return Frame{cells_.data(), written_.data(), kWidth, cursor_row, cursor_column, visible, placed};
    }

    // Returns what this one call adds to the output. `lines_` remembers between calls what has
    // gone out, so the order of the renders in a test is part of what it checks.
    std::string render(int cursor_row, int cursor_column, Cursor cursor = Cursor::shown) {
        Frame f = frame(cursor_row, cursor_column, cursor);
        return output_text([&](OutputBuffer& out) { line_renderer_render(lines_, f, strings_, out); });
    }

    // Ends the output as at the program's end, from the same `lines_` the renders used.
    std::string fresh_line(int cursor_row, int cursor_column, Cursor cursor = Cursor::shown) {
        Frame f = frame(cursor_row, cursor_column, cursor);
        return output_text([&](OutputBuffer& out) { line_renderer_fresh_line(lines_, f, strings_, out); });
    }

    static constexpr int kWidth = 80;
    TerminalStrings strings_;
    std::vector<uint8_t> cells_;
    std::vector<uint8_t> written_;
    LineRenderer lines_{};
};

const std::string kQuestion = "Really? ";  // the cursor stands after the blank
// 8, the column after the blank of "Really? ".
const int kAnswerColumn = static_cast<int>(kQuestion.size());

struct LineEndCase {
    const char* name;
    std::string line_end;
};

// The names of the test instances are made from this text, so a case's name must consist of
// letters, digits and underscores.
void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.name; }

class LineRendererLineEnd : public LineRendererTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineRendererLineEnd, RowsAboveTheCursorGoOutOnceEachWithTheTerminalsLineEnd) {
    const std::string& end = GetParam().line_end;
    // Only the pointer is stored; the parameter's string outlives the test body.
    strings_.line_end = end.c_str();
    store(0, 0, "Banner");
    store(3, 0, kQuestion);
    // Three line ends: one for the banner's row and one each for the empty rows 1 and 2.
    EXPECT_EQ(render(3, kAnswerColumn), "Banner" + end + end + end + kQuestion)
        << "the cursor's row up to the cursor, its blank included";
    EXPECT_EQ(render(3, kAnswerColumn), "") << "an unchanged frame writes nothing";
    // From row 3 to row 5 is two line ends, and the blank after the question is not taken back.
    EXPECT_EQ(render(5, 0), end + end) << "Enter on an empty answer keeps the blank written";
    store(5, 0, kQuestion + "y");
    EXPECT_EQ(render(6, 0), kQuestion + "y" + end) << "a row the cursor passes at once is written whole";
}

INSTANTIATE_TEST_SUITE_P(Terminals, LineRendererLineEnd,
                         ::testing::Values(LineEndCase{"CarriageReturnAndNewline", "\r\n"},
                                           LineEndCase{"NewlineWhereTheTerminalAddsTheReturn", "\n"}),
                         ::testing::PrintToStringParamName());

TEST_F(LineRendererTest, NothingGoesOutWhileTheCursorIsHiddenOrNotYetPlaced) {
    store(0, 0, "Banner");
    EXPECT_EQ(render(1, 0, Cursor::not_placed), "");
    EXPECT_EQ(render(1, 0, Cursor::hidden), "");
    store(1, 0, kQuestion);
    // The banner held back by the two earlier renders comes out here, ahead of the question.
    EXPECT_EQ(render(1, kAnswerColumn), "Banner\r\n" + kQuestion);
    store(1, kAnswerColumn, "ab");
    EXPECT_EQ(render(1, kAnswerColumn + 2, Cursor::hidden), "");
    EXPECT_EQ(render(1, kAnswerColumn + 2), "ab") << "what changed while hidden goes out once shown";
}

TEST_F(LineRendererTest, KeysAreEchoedAndErasesAreBackspaceBlankBackspace) {
    store(0, 0, kQuestion);
    // Sends the question, so that the steps see nothing but the changes to the answer.
    render(0, kAnswerColumn);
    // The steps build on one another: each output is the difference from the answer before it.
    // From "nn" to "" is two erases, and from "y" to "x" is one erase and the new key.
    const struct {
        const char* name;
        std::string answer;  // what the row holds after the question
        std::string out;
    } steps[] = {
        {"a key", "n", "n"},
        {"two keys at once", "nnn", "nn"},
        {"an erase", "nn", "\b \b"},
        {"the whole answer erased", "", "\b \b\b \b"},
        {"a code page 437 glyph", "\x82", "\xc3\xa9"},
        {"a glyph of two bytes erased as one cell", "", "\b \b"},
        {"a key after an erase", "y", "y"},
        {"a changed key erased and written again", "x", "\b \bx"},
    };
    std::string shown;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The old answer is blanked first, as a shorter one would leave its tail on the page: from
        // "nnn" to "nn" the third cell must become blank. The other order would wipe the new
        // answer.
        store(0, kAnswerColumn, std::string(shown.size(), ' '));
        store(0, kAnswerColumn, step.answer);
        shown = step.answer;
        EXPECT_EQ(render(0, kAnswerColumn + static_cast<int>(shown.size())), step.out);
    }
}

TEST_F(LineRendererTest, AnEndedRowIsWrittenAgainOnlyWhenTheCursorGoesBackToIt) {
    store(0, 0, "Banner");
    EXPECT_EQ(render(2, 0), "Banner\r\n\r\n");
    // Both changes lie above row 2, where the output now stands, and those rows have already been
    // ended.
    store(0, 0, "Other!");
    store(1, 0, "late");
    EXPECT_EQ(render(2, 0), "") << "rows above the line being written are done";
    EXPECT_EQ(render(0, 3), "\r\nOther!") << "the cursor back on an ended row: the row again, on a new line";
    // Blanks the "er!" of "Other!", three cells, and the cursor at column 3 stands right after
    // "Oth": three erases.
    store(0, 3, "   ");
    EXPECT_EQ(render(0, 3), "\b \b\b \b\b \b") << "and the line goes on from there";
}

TEST_F(LineRendererTest, CellsTheProgramHasNotStoredCountAsBlank) {
    // The X's make a cell that is wrongly read show up in the output. `store` then marks just "ab"
    // and "cd" as the program's own, so the four cells before "cd" must come out as blanks and
    // nothing may follow either text.
    for (size_t i = 0; i < cells_.size(); i += 2) cells_[i] = 'X';  // what the page held before
    written_.assign(written_.size(), 0);
    store(0, 0, "ab");
    store(1, 4, "cd");
    EXPECT_EQ(render(2, 0), "ab\r\n    cd\r\n");
    EXPECT_EQ(render(2, 3), "   ") << "the blanks up to the cursor";
}

// The shell's next output starts on a line of its own: after a break or an
// error report the line written last is ended; after a line end nothing
// more is needed. A start-up check's message, written before the program
// placed the cursor, is written then, as a line.
TEST_F(LineRendererTest, TheEndLeavesTheShellALineOfItsOwn) {
    store(0, 0, kQuestion + "yx");
    EXPECT_EQ(render(0, kAnswerColumn + 2), kQuestion + "yx");
    EXPECT_EQ(fresh_line(0, kAnswerColumn + 2), "\r\n");
    // The reset makes the renderer forget what it wrote, so the same page goes out again from its
    // first row.
    line_renderer_reset(lines_);
    EXPECT_EQ(render(1, 0), kQuestion + "yx\r\n");
    EXPECT_EQ(fresh_line(1, 0), "");
    line_renderer_reset(lines_);
    // Empties the page for the last part, since the question would otherwise still stand in row 0
    // behind the message.
    written_.assign(written_.size(), 0);
    for (size_t i = 0; i < cells_.size(); i += 2) cells_[i] = ' ';
    store(0, 0, "Program too big to fit in memory");
    EXPECT_EQ(render(0, 0, Cursor::not_placed), "");
    // Here the message is written although the cursor was never placed, and whole although the
    // cursor is at column 0; a render would have held it back.
    EXPECT_EQ(fresh_line(0, 0, Cursor::not_placed), "Program too big to fit in memory\r\n");
}

}  // namespace
