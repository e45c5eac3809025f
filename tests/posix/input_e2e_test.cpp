// What the user types or feeds the real programs, and how they read it:
// files of answers on standard input, all at once and a byte at a time;
// keys typed before the program starts; a terminal whose modes cannot be
// read or set; the terminal's own keys while standard input is not the
// terminal; and the LPT1_TIMEOUT values that are refused.
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;

class Input : public ProgramFixture {};

// ---- files of answers (tests/expected.h) ----

enum class Pace : uint8_t { at_once, byte_by_byte };

// Longer than a terminal's ESC waits for the rest of its sequence.
constexpr int kPauseMs = 60;

using AnswerFileRun = std::tuple<AnswerFile, Pace>;

class AnswerFiles : public Input, public ::testing::WithParamInterface<AnswerFileRun> {};

TEST_P(AnswerFiles, GiveTheirStreamAtAnySpeed) {
    const auto& [file, pace] = GetParam();
    RunOptions o = options(kDorlprint);
    o.input = StandardInput::pipe;
    PtySession s(o);
    if (pace == Pace::at_once) {
        s.pipe_input(file.bytes);
    } else {
        for (char byte : file.bytes) {
            s.pipe_input(std::string(1, byte));
            s.pump_for(kPauseMs);
        }
    }
    s.close_pipe_input();
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.modes_unchanged());
    EXPECT_EQ(printed(), file.stream);
    EXPECT_EQ(s.screen().row(4).rfind(kFirstQuestion, 0), 0u) << s.screen().text();
}

std::string run_name(const ::testing::TestParamInfo<AnswerFileRun>& param_info) {
    const AnswerFile& file = std::get<AnswerFile>(param_info.param);
    return std::string(file.name) + (std::get<Pace>(param_info.param) == Pace::at_once ? "_at_once" : "_byte_by_byte");
}

INSTANTIATE_TEST_SUITE_P(Files, AnswerFiles,
                         ::testing::Combine(::testing::ValuesIn(answer_files()),
                                            ::testing::Values(Pace::at_once, Pace::byte_by_byte)),
                         run_name);

TEST_F(Input, NoStandardInputAnswersEveryQuestionWithEnter) {
    for (StandardInput input : {StandardInput::null, StandardInput::closed}) {
        SCOPED_TRACE(input == StandardInput::null ? "/dev/null" : "closed");
        TempDir dir;
        RunOptions o = options(kDorlprint);
        o.environment = {"LPT1=" + dir.path("lpt1.prn")};
        o.input = input;
        PtySession s(o);
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_TRUE(s.modes_unchanged());
        EXPECT_EQ(hex(read_file(dir.path("lpt1.prn"))), kResetStream);
        EXPECT_EQ(s.screen().text(), setter_screen(""));
    }
}

// ---- the terminal ----

// The shell's line mode turned the Enter of each key typed during, say,
// `sleep 1; dorlprint` into LF before the program took the terminal.
TEST_F(Input, KeysTypedBeforeTheStartKeepTheirEnter) {
    RunOptions o = options(kDorlprint);
    o.typed_ahead = "y\ry\r";
    PtySession s(o);
    ASSERT_NE(s.modes_before().c_iflag & ICRNL, 0u);
    EXPECT_EQ(s.wait_exit(), 0) << s.screen().text();
    EXPECT_TRUE(s.modes_unchanged());
    EXPECT_EQ(s.screen().text(), setter_screen("y", "y"));
    EXPECT_EQ(printed(), kCondensedCompactStream);
}

// While standard input is a file or pipe the terminal stays in the shell's
// mode: Ctrl-C is the terminal's interrupt key, and so the break key, and
// what is typed there is no answer.
TEST_F(Input, WithAnswersFromAPipeCtrlCIsTheBreakKey) {
    RunOptions o = options(kDorlprint);
    o.input = StandardInput::pipe;
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.type("y\r");
    s.pump_for(100);
    s.type("\x03");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.modes_unchanged());
    EXPECT_EQ(printed(), kResetStream);
}

// The terminal's calls made to fail as `failure` says.
RunOptions with_failing_modes(RunOptions o, const std::string& failure) {
    std::vector<std::string> refusing = refusing_calls_environment({failure});
    o.environment.insert(o.environment.end(), refusing.begin(), refusing.end());
    return o;
}

// Without its keyboard mode the terminal would hold every key for a line
// end that never comes: the run ends at once, nothing drawn or sent.
TEST_F(Input, ATerminalWithoutItsKeyboardModeEndsTheRunAtOnce) {
    struct Case {
        const char* name;
        std::string failure;
        std::string line;
    };
    const Case cases[] = {
        {"modes cannot be read", "DORLPRINT_TEST_TCGETATTR_FAILS=1",
         "dorlprint: the terminal's modes cannot be read: Input/output error\n"},
        {"keyboard mode cannot be set", "DORLPRINT_TEST_TCSETATTR_FAILS_FROM=1",
         "dorlprint: the terminal cannot be put into its keyboard mode: Input/output error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o = with_failing_modes(options(kDorlprint), c.failure);
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        EXPECT_EQ(s.wait_exit(), 1);
        s.pump_for(50);
        EXPECT_EQ(read_file(dir_.path("err")), c.line);
        EXPECT_EQ(s.screen().text(), "") << "nothing drawn";
        EXPECT_EQ(printed(), "") << "nothing sent";
        EXPECT_TRUE(s.modes_unchanged());
    }
}

// A keyboard mode lost on resuming after a stop ends the run as a hang-up
// does. After a stop by the suspend key the program gave the modes back
// itself; after SIGSTOP it tries to, and fails too.
TEST_F(Input, AKeyboardModeLostAfterAStopEndsTheRunAsAHangUp) {
    struct Case {
        const char* name;
        int stop_signal;
        std::string failure;  // the call that sets the mode again
    };
    const Case cases[] = {
        {"suspend key", SIGTSTP, "DORLPRINT_TEST_TCSETATTR_FAILS_FROM=3"},
        {"SIGSTOP", SIGSTOP, "DORLPRINT_TEST_TCSETATTR_FAILS_FROM=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PtySession s(with_failing_modes(options(kDorlprint, {"LPT1=" + dir.path("lpt1.prn")}), c.failure));
        ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
        s.signal(c.stop_signal);
        ASSERT_TRUE(s.wait_stopped());
        s.signal(SIGCONT);
        EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
        EXPECT_EQ(hex(read_file(dir.path("lpt1.prn"))), kResetStream);
    }
}

// Modes that could not be given back at a stop, but were at the end: the
// terminal is as found, and no line tells the user to mend it.
TEST_F(Input, ModesGivenBackAtTheEndAfterAStopThatFailedToAreNotReported) {
    TempDir dir;
    // The second call gives the modes back for the suspend key's stop.
    RunOptions o = with_failing_modes(options(kDorlprint, {"LPT1=" + dir.path("lpt1.prn")}),
                                      "DORLPRINT_TEST_TCSETATTR_FAILS_AT=2");
    o.stderr_path = dir.path("err");
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.signal(SIGTSTP);
    ASSERT_TRUE(s.wait_stopped());
    s.signal(SIGCONT);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.type("n\r");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.modes_unchanged());
    EXPECT_EQ(read_file(dir.path("err")), "");
    EXPECT_EQ(hex(read_file(dir.path("lpt1.prn"))), kResetStream);
}

// ---- LPT1_TIMEOUT (tests/expected.h) ----

TEST_F(Input, ARefusedLpt1TimeoutEndsTheRunBeforeAnythingIsDrawnOrSent) {
    for (const TimeoutCase& c : timeout_cases()) {
        if (c.ms) continue;
        SCOPED_TRACE(c.name);
        for (const std::string* program : {&kDorlprint, &kNodorlprint}) {
            RunOptions o = options(*program, {"LPT1_TIMEOUT=" + *c.setting});
            o.stderr_path = dir_.path("err");
            PtySession s(o);
            EXPECT_EQ(s.wait_exit(), 2);
            s.pump_for(20);
            std::string name = program == &kDorlprint ? "dorlprint" : "nodorlprint";
            EXPECT_EQ(read_file(dir_.path("err")), refused_timeout_line(name, *c.setting));
            EXPECT_EQ(s.screen().text(), "");
            EXPECT_EQ(printed(), "");
            EXPECT_TRUE(s.modes_unchanged());
        }
    }
}

}  // namespace
