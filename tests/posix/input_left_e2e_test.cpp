// What a run leaves of its input for the program that reads it next: the
// keys typed ahead at the terminal past the last answer, the rest of a
// file or pipe of answers; and the terminal's echo while the answers come
// from a pipe.
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <fstream>
#include <string>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;

class InputLeft : public ProgramFixture {};

// ---- the terminal ----

// Keys typed at the terminal past the last answer's Enter are the shell's:
// the program reads none of them, however long the line.
TEST_F(InputLeft, KeysTypedAheadPastTheLastAnswerStayAtTheTerminal) {
    struct Case {
        const char* name;
        std::string before_start;  // typed in the shell's line mode, which turns CR into LF
        std::string in_keyboard_mode;
        std::string left;
    };
    const std::string long_line = "# " + std::string(100, 'x') + "; echo TAIL";
    const Case cases[] = {
        {"typed before the start", "y\ry\recho NEXT\r", "", "echo NEXT\n"},
        {"a line longer than one read", "y\ry\r" + long_line + "\r", "", long_line + "\n"},
        {"typed during the run", "", "y\ry\recho NEXT\r", "echo NEXT\r"},
        {"a first answer that ends the run", "n\rnext\r", "", "next\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RunOptions o = options(kDorlprint, {"LPT1=" + dir.path("lpt1.prn")});
        o.typed_ahead = c.before_start;
        PtySession s(o);
        s.type(c.in_keyboard_mode);
        EXPECT_EQ(s.wait_exit(), 0) << s.screen().text();
        EXPECT_EQ(s.keys_left(), c.left);
        EXPECT_TRUE(s.modes_unchanged());
    }
}

// While the answers come from a pipe, the keys typed at the terminal are
// no answer: they are not shown in the dialogue and stay for the shell,
// and the terminal's signal keys still work (input_e2e_test.cpp).
TEST_F(InputLeft, WithAnswersFromAPipeTheTerminalShowsNothingTyped) {
    RunOptions o = options(kDorlprint);
    o.input = StandardInput::pipe;
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    struct termios during = s.modes_now();
    EXPECT_EQ(during.c_lflag & (ECHO | ECHONL), 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u);
    s.type("abc");
    s.pump_for(100);
    EXPECT_EQ(s.screen().row(4), kFirstQuestion);
    s.pipe_input("y\ny\n");
    s.close_pipe_input();
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.modes_unchanged()) << s.modes_changed();
    EXPECT_EQ(s.keys_left(), "abc");
    EXPECT_EQ(printed(), kCondensedCompactStream);
}

// The echo comes back at every end, the signals' and a crash's included.
TEST_F(InputLeft, WithAnswersFromAPipeEveryEndGivesTheEchoBack) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGUSR1}) {
        SCOPED_TRACE(signal_number);
        TempDir dir;
        RunOptions o = options(kDorlprint, {"LPT1=" + dir.path("lpt1.prn")});
        o.input = StandardInput::pipe;
        PtySession s(o);
        ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
        ASSERT_EQ(s.modes_now().c_lflag & ECHO, 0u);
        s.signal(signal_number);
        EXPECT_EQ(s.wait_exit(), 128 + signal_number);
        EXPECT_TRUE(s.modes_unchanged()) << s.modes_changed();
    }
}

// Stopped, sent to the background (`bg`) and brought back (`fg`) while the
// answers are still to come: the echo is off again once it is back.
TEST_F(InputLeft, WithAnswersFromAPipeTheEchoGoesOffAgainAfterBgAndFg) {
    RunOptions o = options(kDorlprint);
    o.input = StandardInput::pipe;
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.signal(SIGTSTP);
    ASSERT_TRUE(s.wait_stopped());
    EXPECT_TRUE(s.modes_unchanged()) << "while stopped: " << s.modes_changed();
    ASSERT_TRUE(s.to_background());
    s.signal(SIGCONT);
    s.pump_for(100);
    EXPECT_TRUE(s.modes_unchanged()) << "in the background: " << s.modes_changed();
    ASSERT_TRUE(s.to_foreground());
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_until([&] { return (s.modes_now().c_lflag & ECHO) == 0; })) << "the echo stays on";
    s.type("abc");
    s.pump_for(100);
    EXPECT_EQ(s.screen().row(4), kFirstQuestion);
    s.pipe_input("y\ny\n");
    s.close_pipe_input();
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.modes_unchanged()) << s.modes_changed();
    EXPECT_EQ(s.keys_left(), "abc");
}

// A run in the background of its terminal (`printf 'y\ny\n' | dorlprint &`)
// leaves the terminal's modes to the foreground: changing them would stop
// it.
TEST_F(InputLeft, InTheBackgroundTheTerminalsModesStayAsTheyAre) {
    RunOptions o = options("/bin/sh");
    o.arguments = {"-c", "exec 3<&0; set -m; \"$0\" <&3 3<&- & wait $!", kDorlprint};
    o.input = StandardInput::pipe;
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    EXPECT_EQ(s.modes_changed(), "");
    s.pipe_input("y\ny\n");
    s.close_pipe_input();
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.modes_unchanged()) << s.modes_changed();
    EXPECT_EQ(printed(), kCondensedCompactStream);
}

// ---- files and pipes ----

enum class Source : uint8_t { file, pipe };

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// `text` (ASCII) as UTF-16, little-endian, with no byte order mark.
std::string utf16_units(const std::string& text) {
    std::string bytes;
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

// The program, then `cat`, read one file or pipe of answers: `cat` gets
// all the program has not taken. Only past a lone CR may a pipe lose the
// one byte read to see whether an LF follows.
TEST_F(InputLeft, TheNextReaderOfAFileOrPipeGetsWhatFollowsTheLastAnswer) {
    struct Case {
        const char* name;
        std::string answers;
        std::string left;
        std::string left_in_pipe;  // where it differs
        std::string stream;
    };
    const std::string long_answer(100, 'x');
    const Case cases[] = {
        {"lf_lines", "y\ny\nREST\nMORE\n", "REST\nMORE\n", "", kCondensedCompactStream},
        {"crlf_lines", "y\r\ny\r\nREST", "REST", "", kCondensedCompactStream},
        {"cr_lines", "y\ry\rREST", "REST", "EST", kCondensedCompactStream},
        {"answer_longer_than_a_read", "y\n" + long_answer + "\nREST", "REST", "", kCompactStream},
        {"first_answer_ends_the_run", "n\nREST", "REST", "", kResetStream},
        {"ctrl_z_ends_the_answers", "y\x1aREST", "REST", "", kCompactStream},
        {"utf16", "\xff\xfe" + utf16_units("y\r\ny\r\nREST"), utf16_units("REST"), "", kCondensedCompactStream},
        {"nothing_left", "y\ny\n", "", "", kCondensedCompactStream},
    };
    for (Source source : {Source::file, Source::pipe}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (source == Source::file ? " from a file" : " from a pipe"));
            TempDir dir;
            std::string answers = dir.path("answers");
            std::string rest = dir.path("rest");
            RunOptions o = options("/bin/sh", {"LPT1=" + dir.path("lpt1.prn")});
            if (source == Source::file) {
                write_file(answers, c.answers);
                o.arguments = {"-c", "(\"$0\"; cat >\"$1\") <\"$2\"", kDorlprint, rest, answers};
            } else {
                o.arguments = {"-c", "\"$0\"; cat >\"$1\"", kDorlprint, rest};
                o.input = StandardInput::pipe;
            }
            PtySession s(o);
            if (source == Source::pipe) {
                s.pipe_input(c.answers);
                s.close_pipe_input();
            }
            EXPECT_EQ(s.wait_exit(), 0) << s.screen().text();
            bool differs = source == Source::pipe && !c.left_in_pipe.empty();
            EXPECT_EQ(read_file(rest), differs ? c.left_in_pipe : c.left);
            EXPECT_EQ(hex(read_file(dir.path("lpt1.prn"))), c.stream);
        }
    }
}

}  // namespace
