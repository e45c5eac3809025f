// The screen as the user's own terminal has it, read through libvterm: the
// dialogue in the terminal's default colours whatever an earlier command
// left set; on a terminal smaller than the PC screen, the part that holds
// the cursor; and at every end, the cursor at the start of a fresh line
// below everything shown, where the shell's next output starts.
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;

class Screen : public ProgramFixture {};

// `screen` with the shell's prompt "$" on row `row` (from 1) below it.
std::string with_prompt(const std::string& screen, int row) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
        rows.push_back(screen.substr(start, end - start));
    }
    rows.push_back(screen.substr(start));
    rows.resize(static_cast<size_t>(row - 1));
    rows.push_back("$");
    return screen_text(rows);
}

// ---- colours ----

// Every cell the program drew, the blanks of its clear among them, in the
// terminal's own colours, not in those the shell's last command left set.
TEST_F(Screen, ColoursLeftSetByAnEarlierCommandReachNoCell) {
    RunOptions o = options(kDorlprint);
    o.shell_output = "\x1b[44;33;1m$ dorlprint\r\n";
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.type("y");
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "y")));
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            CellLook look = s.screen().look(row, column);
            ASSERT_EQ(look.foreground, kDefaultColour) << "row " << row + 1 << ", column " << column + 1;
            ASSERT_EQ(look.background, kDefaultColour) << "row " << row + 1 << ", column " << column + 1;
            ASSERT_FALSE(look.bold) << "row " << row + 1 << ", column " << column + 1;
        }
    }
    s.type("\x1c");
    EXPECT_EQ(s.wait_exit(), 0);
}

// ---- where the shell's next output starts ----

// How a run ends: keys typed at the questions as they show, then the break
// key or a signal, or nothing more.
struct EndCase {
    const char* name;
    const std::string* program;
    std::vector<std::string> environment;
    std::vector<std::string> answers;  // each typed once its question shows; Enter where it ends in "\r"
    std::string end;                   // typed last: the break key, or nothing
    int signal_number;                 // sent last, or 0
    long stack_limit;                  // for a start-up check that fails, or 0
    int status;
    std::string screen;
    int fresh_row;  // from 1
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class Ending : public Screen, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Ending, LeavesTheCursorAtTheStartOfAFreshLineBelowEverythingShown) {
    const EndCase& c = GetParam();
    RunOptions o = options(*c.program, c.environment);
    o.stack_limit = c.stack_limit;
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    const std::string* questions[] = {&kFirstQuestion, &kSecondQuestion};
    for (size_t i = 0; i < c.answers.size(); ++i) {
        std::string typed = c.answers[i];
        bool entered = !typed.empty() && typed.back() == '\r';
        if (entered) typed.pop_back();
        int row = 4 + 2 * static_cast<int>(i);
        ASSERT_TRUE(row_is(s, row, *questions[i])) << s.screen().text();
        s.type(typed);
        ASSERT_TRUE(row_is(s, row, answer_row(*questions[i], typed))) << s.screen().text();
        if (entered) s.type("\r");
    }
    if (!c.end.empty()) s.type(c.end);
    if (c.signal_number != 0) s.signal(c.signal_number);
    EXPECT_EQ(s.wait_exit(), c.status);
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    EXPECT_TRUE(s.screen().cursor_visible()) << "cursor left hidden";
    EXPECT_EQ(s.screen().text(), c.screen) << "what the program showed is all there";
    EXPECT_EQ(s.screen().cursor_row(), c.fresh_row - 1);
    EXPECT_EQ(s.screen().cursor_column(), 0);
    s.screen().feed("$ ");
    EXPECT_EQ(s.screen().text(), with_prompt(c.screen, c.fresh_row))
        << "the shell's prompt on a line of its own, below everything";
}

const std::string kErrorReport24 = "Error 24  at pgm-ctr: 25";
const std::string kRefusal = "Program too big to fit in memory";

INSTANTIATE_TEST_SUITE_P(
    EveryEnd, Ending,
    ::testing::Values(
        EndCase{"TheLastQuestionAnswered", &kDorlprint, {}, {"y\r", "y\r"}, "", 0, 0, 0, setter_screen("y", "y"), 7},
        EndCase{"TheBreakKeyAtTheFirstQuestion", &kDorlprint, {}, {"yx"}, "\x1c", 0, 0, 0, setter_screen("yx"), 5},
        EndCase{"TheBreakKeyAtTheSecondQuestion", &kDorlprint, {}, {"y\r", ""}, "\x1c", 0, 0, 0,
                setter_screen("y", ""), 7},
        EndCase{"AnErrorReport", &kNodorlprint, {"LPT1=/nonexistent-dir/x"}, {}, "", 0, 0, 24,
                kResetBanner + "\n\n\n\n" + kErrorReport24, 6},
        EndCase{"ASpoolerCommandThatFailsAtTheEnd", &kNodorlprint, {"LPT1=|cat >/dev/null; exit 3"}, {}, "", 0, 0,
                57, reset_screen_failed_at_the_end(), 7},
        EndCase{"AStartUpCheckThatFails", &kDorlprint, {}, {}, "", 0, 100 << 10, 1, kRefusal, 2},
        EndCase{"Sigterm", &kDorlprint, {}, {"y"}, "", SIGTERM, 0, 128 + SIGTERM, setter_screen("y"), 5},
        EndCase{"Sighup", &kDorlprint, {}, {"y"}, "", SIGHUP, 0, 128 + SIGHUP, setter_screen("y"), 5},
        EndCase{"ASignalThatEndsTheProcessByItself", &kDorlprint, {}, {"y"}, "", SIGUSR1, 0, 128 + SIGUSR1,
                setter_screen("y"), 5}),
    ::testing::PrintToStringParamName());

// A start-up check's message stands at the top left, over what the shell
// showed; below it, where the shell's cursor was, the shell goes on.
TEST_F(Screen, AStartUpCheckThatFailsAboveTheShellsCursorLeavesTheCursorThere) {
    RunOptions o = options(kDorlprint);
    o.shell_output = "$ first\r\n$ second\r\n$ dorlprint\r\n";
    o.stack_limit = 100 << 10;
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(s.screen().text(), kRefusal + "\n$ second\n$ dorlprint");
    EXPECT_EQ(s.screen().cursor_row(), 3);
    EXPECT_EQ(s.screen().cursor_column(), 0);
}

// ---- terminals smaller than the PC screen ----

// A terminal with fewer than 40 columns or 25 rows shows the part of the
// screen that holds the cursor: its cell, as much of its row to its left as
// fits, and the row of the question being answered.
struct SmallTerminalCase {
    const char* name;
    int rows;
    int columns;
    std::vector<std::string> answers;  // typed in turn, Enter after each but the last
    std::vector<int> question_rows;    // the terminal's row (from 1) of each question as it is asked
    int question_row;                  // the terminal's row of the question answered last, once answered
    std::string question_shown;        // what that row shows then
    int cursor_column;                 // the terminal's, from 0
};

void PrintTo(const SmallTerminalCase& c, std::ostream* out) { *out << c.name; }

class SmallTerminal : public Screen, public ::testing::WithParamInterface<SmallTerminalCase> {};

TEST_P(SmallTerminal, ShowsThePartOfTheScreenThatHoldsTheCursor) {
    const SmallTerminalCase& c = GetParam();
    RunOptions o = options(kDorlprint);
    o.rows = c.rows;
    o.columns = c.columns;
    PtySession s(o);
    for (size_t i = 0; i < c.answers.size(); ++i) {
        bool last = i + 1 == c.answers.size();
        // A question is asked once the cursor shows after its "? ".
        int row = c.question_rows.at(i) - 1;
        ASSERT_TRUE(s.wait_until([&] {
            return s.screen().cursor_visible() && s.screen().cursor_row() == row && s.screen().cursor_column() > 0;
        })) << s.screen().text();
        s.type(c.answers[i] + (last ? "" : "\r"));
    }
    ASSERT_TRUE(row_is(s, c.question_row, c.question_shown)) << s.screen().text();
    EXPECT_EQ(s.screen().cursor_row(), c.question_row - 1);
    EXPECT_EQ(s.screen().cursor_column(), c.cursor_column);
    s.type("\x1c");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(printed(), kResetStream);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, SmallTerminal,
    ::testing::Values(
        SmallTerminalCase{"ThirtyColumns", 25, 30, {"y"}, {4}, 4, "you really want DORL print? y", 29},
        SmallTerminalCase{"ThirtyColumnsSecondQuestion", 25, 30, {"y", "y"}, {4, 6}, 6,
                          " want CONDENSED DORL print? y", 29},
        SmallTerminalCase{"ThirtyNineColumnsUpToTheLastColumn", 25, 39, {"abcdefgh"}, {4}, 4,
                          "o you really want DORL print? abcdefgh", 38},
        SmallTerminalCase{"ThirtyNineColumnsShortAnswer", 25, 39, {"n"}, {4}, 4, answer_row(kFirstQuestion, "n"), 32},
        SmallTerminalCase{"FiveRowsSecondQuestion", 5, 80, {"y", "y"}, {4, 5}, 5, answer_row(kSecondQuestion, "y"),
                          35}),
    ::testing::PrintToStringParamName());

TEST_F(Screen, FiveRowsKeepTheFirstAnswerInViewAboveTheSecondQuestion) {
    RunOptions o = options(kDorlprint);
    o.rows = 5;
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 5, kSecondQuestion)) << s.screen().text();
    EXPECT_EQ(s.screen().text(), "\n\n" + answer_row(kFirstQuestion, "y") + "\n\n" + kSecondQuestion);
    s.type("y\r");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.screen().text(), "\n" + answer_row(kFirstQuestion, "y") + "\n\n" + answer_row(kSecondQuestion, "y"));
    EXPECT_EQ(s.screen().cursor_row(), 4);
    EXPECT_EQ(s.screen().cursor_column(), 0);
    EXPECT_EQ(printed(), kCondensedCompactStream);
}

TEST_F(Screen, AResizeDuringAQuestionRedrawsThePartThatHoldsTheCursor) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.type("y");
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "y")));
    s.screen().wipe();
    s.resize(25, 30);
    ASSERT_TRUE(row_is(s, 4, "you really want DORL print? y")) << s.screen().text();
    EXPECT_EQ(s.screen().cursor_column(), 29);
    s.screen().wipe();
    s.resize(25, 80);
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "y"))) << s.screen().text();
    EXPECT_EQ(s.screen().row(1), kSetterBanner);
    s.type("\rn\r");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(printed(), kCompactStream);
}

}  // namespace
