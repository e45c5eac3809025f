// The real dorlprint and nodorlprint in a pseudo-terminal: keys typed at the
// terminal, the screen read through libvterm, the printer port a capture
// file, a FIFO, /dev/full, a dead pty or a spooler command.
#include "busy_fifo.h"
#include "program_fixture.h"
#include "pty_session.h"
#include "terminal_keys.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the two programs in pseudo-terminal sessions and judges them from outside: by exit status,
// screen, terminal modes and the bytes that reached the port. A test builds its RunOptions, lets
// PtySession start the program and, in the dialogue, waits for a row of the screen before it types
// or signals. The end of the run is awaited before the capture file is compared, since wait_exit
// also takes in the last output. Rows count from 1 in row(), but from 0 in cursor_row().
const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;

// GoogleTest makes a new fixture object for each test, so the folder and the capture file in it
// start out empty and no test sees bytes printed by another.
class Programs : public ProgramFixture {
protected:
    // Waits for the first question, types `keys` and waits for their echo.
    static bool typed_at_the_first_question(PtySession& s, const std::string& keys) {
        if (!row_is(s, 4, kFirstQuestion)) return false;
        s.type(keys);
        // Seeing the echo proves that the program has read the keys, so a signal or a wipe that
        // follows cannot overtake them. False means that time ran out; callers assert on it.
        return row_is(s, 4, answer_row(kFirstQuestion, keys));
    }

    // Every end leaves the terminal as found: modes, a visible cursor, no
    // alternate screen.
    static void expect_clean_end(PtySession& s, int status) {
        // Has to come first: wait_exit feeds the rest of the output to the screen, so the cursor
        // and the modes are then those the program left. A run that does not end in time gives -1
        // and fails here.
        EXPECT_EQ(s.wait_exit(), status);
        EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
        EXPECT_TRUE(s.screen().cursor_visible()) << "cursor left hidden";
        EXPECT_FALSE(s.screen().alternate_screen_used());
    }
};

// ---- the three streams of dorlprint and the two bytes of nodorlprint ----

struct DialogueCase {
    // Becomes part of the test's name through PrintTo, so it must be unique in the suite and hold
    // nothing but letters, digits and underscores.
    const char* name;
    std::vector<std::string> answers;  // each typed once its question shows, then Enter
    std::string screen;
    int cursor_row;  // from 0
    std::string stream;
};

// Found by GoogleTest through the argument's namespace, so it has to stay in the same one as
// DialogueCase; PrintToStringParamName takes the test's name from what it writes.
void PrintTo(const DialogueCase& c, std::ostream* out) { *out << c.name; }

class Dialogue : public Programs, public ::testing::WithParamInterface<DialogueCase> {};

TEST_P(Dialogue, AnswersChooseTheStream) {
    const DialogueCase& c = GetParam();
    // One entry for each question the dialogue can ask; a case with more than two answers would
    // index past the end.
    const std::string* questions[] = {&kFirstQuestion, &kSecondQuestion};
    PtySession s(options(kDorlprint));
    for (size_t i = 0; i < c.answers.size(); ++i) {
        // The questions stand two rows apart: answer 0 belongs to row 4, answer 1 to row 6.
        ASSERT_TRUE(row_is(s, 4 + 2 * static_cast<int>(i), *questions[i])) << s.screen().text();
        s.type(c.answers[i] + "\r");
    }
    expect_clean_end(s, 0);
    EXPECT_EQ(s.screen().text(), c.screen);
    EXPECT_EQ(s.screen().cursor_row(), c.cursor_row);
    EXPECT_EQ(s.screen().cursor_column(), 0);
    EXPECT_EQ(printed(), c.stream);
}

// The capital Y in the second case checks that case does not matter. The third case gives one
// answer, so the loop runs once and the cursor ends below row 4, not row 6.
INSTANTIATE_TEST_SUITE_P(
    Dorlprint, Dialogue,
    ::testing::Values(DialogueCase{"TwoYesAnswersSetCondensedCompactPrint", {"y", "y"}, setter_screen("y", "y"), 6,
                                   kCondensedCompactStream},
                      DialogueCase{"YesThenNoSetsCompactPrintWithoutCondensed", {"Y", "n"}, setter_screen("Y", "n"),
                                   6, kCompactStream},
                      DialogueCase{"FirstAnswerNoSendsTheResetAlone", {"n"}, setter_screen("n"), 4, kResetStream}),
    ::testing::PrintToStringParamName());

// With both standard streams sent to files, the text must still show on the terminal and the files
// must stay empty: the program writes its screen to the terminal itself, not to its standard
// output.
TEST_F(Programs, NodorlprintResetsAndConfirmsWithOutputRedirected) {
    RunOptions o = options(kNodorlprint);
    o.stdout_path = dir_.path("out");
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    expect_clean_end(s, 0);
    EXPECT_EQ(s.screen().text(), reset_screen());
    EXPECT_EQ(s.screen().cursor_row(), 4);
    EXPECT_EQ(s.screen().cursor_column(), 0);
    EXPECT_EQ(printed(), kResetStream);
    EXPECT_EQ(read_file(dir_.path("out")), "");
    EXPECT_EQ(read_file(dir_.path("err")), "");
}

TEST_F(Programs, ACaptureFileIsAppendedTo) {
    {
        // The inner scope closes the first session before the second starts. The expected hex is
        // joined with a blank because hex() puts one between bytes.
        PtySession s(options(kNodorlprint));
        EXPECT_EQ(s.wait_exit(), 0);
    }
    PtySession s(options(kNodorlprint));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(printed(), kResetStream + " " + kResetStream);
}

// ---- the answer rules (tests/expected.h), at the first question ----

class Answers : public Programs, public ::testing::WithParamInterface<AnswerRule> {};

TEST_P(Answers, FirstAnswerDecidesWhetherCompactPrintIsSet) {
    PtySession s(options(kDorlprint));
    // An empty string means the rule's keys did what the rule says; any other text is shown as the
    // reason of the failure.
    ASSERT_EQ(answer_as_rule_says(s, GetParam(), Writes::one_a_step), "");
    expect_clean_end(s, 0);
    EXPECT_EQ(printed(), setter_stream(GetParam().answer, Answer::not_yes));
}

// Every rule but Ctrl-Backspace's, which a terminal sends as Backspace, and
// Esc's on an empty line, whose effect a terminal cannot wait for.
INSTANTIATE_TEST_SUITE_P(Rules, Answers, ::testing::ValuesIn(terminal_rules()), ::testing::PrintToStringParamName());

// ---- the break key ----

TEST_F(Programs, QuitKeyAtTheFirstPromptEndsSilently) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(typed_at_the_first_question(s, "y")) << s.screen().text();
    // The break and the keys after it, found at once when the program wakes:
    // typed to a running program, a key after the break can be read before
    // the break is noted.
    ASSERT_TRUE(s.type_all_at_once("\x1cn\r")) << "not typed while the program waited for a key";
    expect_clean_end(s, 0);
    EXPECT_EQ(s.screen().text(), setter_screen("y")) << "nothing more is shown after a break";
    // Index 4 from 0 is the fifth row, the one below the question on row 4.
    EXPECT_EQ(s.screen().cursor_row(), 4) << "the shell's next output starts on a line of its own";
    EXPECT_EQ(s.screen().cursor_column(), 0);
    // The reset goes out before the first question, so a break at that question still leaves it in
    // the capture file.
    EXPECT_EQ(printed(), kResetStream);
    // The session leader reads what still waits in the terminal once the program has ended.
    // Nothing may be there, or a shell would take the typed "n" and Enter as a command.
    EXPECT_EQ(hex(s.keys_left()), "") << "the keys typed after the break reach the shell";
}

TEST_F(Programs, QuitKeyAtTheSecondPromptSendsNothingMore) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 6, kSecondQuestion));
    s.type("y");
    ASSERT_TRUE(row_is(s, 6, answer_row(kSecondQuestion, "y")));
    s.type("\x1c");
    expect_clean_end(s, 0);
    EXPECT_EQ(s.screen().cursor_row(), 6);
    // The first answer was already accepted as yes, yet the port has the reset alone: the setting
    // is sent after the second answer, not between the two.
    EXPECT_EQ(printed(), kResetStream);
}

TEST_F(Programs, SigintAtAPromptIsABreakToo) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
    // Goes to the program's process directly, not through a key, and must end the run as the quit
    // key does, with status 0.
    s.signal(SIGINT);
    expect_clean_end(s, 0);
    EXPECT_EQ(printed(), kResetStream);
}

// ---- ends from outside ----

TEST_F(Programs, SigtermAndSighupEndThroughTheNormalEnd) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        PtySession s(options(kDorlprint));
        ASSERT_TRUE(typed_at_the_first_question(s, "y")) << s.screen().text();
        s.signal(signal_number);
        // SIGTERM gives 128 + 15 = 143 and SIGHUP 128 + 1 = 129. The session leader reports the
        // same numbers for a program killed outright, so it is the restored modes and cursor that
        // show a normal end.
        expect_clean_end(s, 128 + signal_number);
        EXPECT_EQ(s.screen().text(), setter_screen("y"));
    }
}

TEST_F(Programs, AnArithmeticFaultIsReportedAsRunTimeError11) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
    s.signal(SIGFPE);
    expect_clean_end(s, 11);
    // Row 5 is the one below the question, which was still waiting for its answer when the signal
    // came.
    EXPECT_EQ(s.screen().row(5), "Error 11  at pgm-ctr: 0");
    EXPECT_EQ(printed(), kResetStream);
}

TEST_F(Programs, ACrashStillGivesTheTerminalBack) {
    for (int signal_number : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(signal_number);
        // expect_clean_end does not fit here, as it wants one exact status.
        PtySession s(options(kDorlprint));
        ASSERT_TRUE(typed_at_the_first_question(s, "y")) << s.screen().text();
        s.signal(signal_number);
        // The status is the signal's, or the sanitizer's after its report.
        EXPECT_NE(s.wait_exit(), 0);
        EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
        EXPECT_TRUE(s.screen().cursor_visible()) << "cursor left hidden";
    }
}

TEST_F(Programs, SuspendGivesTheTerminalBackAndResumeRedraws) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(typed_at_the_first_question(s, "y")) << s.screen().text();
    s.signal(SIGTSTP);
    ASSERT_TRUE(s.wait_stopped());
    // Takes in what the program wrote just before it stopped, such as the sequence that shows the
    // cursor; state T can be seen before those bytes are read.
    s.pump_for(50);
    EXPECT_TRUE(s.modes_unchanged()) << "modes while suspended";
    EXPECT_TRUE(s.screen().cursor_visible());
    // Clears the test's copy of the screen alone, so rows seen after SIGCONT must have been drawn
    // again by the program.
    s.screen().wipe();
    s.signal(SIGCONT);
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "y"))) << s.screen().text();
    EXPECT_EQ(s.screen().row(1), kSetterBanner);
    // The first Enter accepts the "y" typed before the stop; the second gives an empty answer,
    // which counts as no, hence compact print without condensed.
    s.type("\r\r");
    expect_clean_end(s, 0);
    EXPECT_EQ(printed(), kCompactStream);
}

TEST_F(Programs, AfterAStopTheKeyboardModeIsSetAgain) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
    // Unlike SIGTSTP, SIGSTOP cannot be caught, so the program has no chance to restore the modes.
    // The test sets them itself, as a shell would.
    s.signal(SIGSTOP);
    ASSERT_TRUE(s.wait_stopped());
    s.set_modes(s.modes_before());  // the shell's own modes, line editing and echo
    s.signal(SIGCONT);
    ASSERT_TRUE(s.wait_until([&] { return (s.modes_now().c_lflag & ICANON) == 0; })) << "line editing still on";
    // Typed only after line editing is off; before that the terminal would hold the keys back
    // until Enter and echo them itself beside the program's echo.
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 6, kSecondQuestion)) << s.screen().text();
    EXPECT_EQ(s.screen().row(4), answer_row(kFirstQuestion, "y"));
    s.type("\x1c");
    expect_clean_end(s, 0);
    EXPECT_EQ(printed(), kResetStream);
}

TEST_F(Programs, AResizeRedrawsFromTheCellModel) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(typed_at_the_first_question(s, "y")) << s.screen().text();
    s.screen().wipe();
    // Changing the window size makes the kernel send SIGWINCH to the foreground group, which is
    // the program's; the wiped rows come back only if it redraws.
    s.resize(30, 100);
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "y")));
    EXPECT_EQ(s.screen().row(1), kSetterBanner);
    s.type("\rn\r");
    expect_clean_end(s, 0);
    EXPECT_EQ(s.screen().row(6), answer_row(kSecondQuestion, "n"));
}

// ---- the terminal ----

TEST_F(Programs, NarrowTerminalGetsTheFortyColumnMode) {
    RunOptions o = options(kDorlprint);
    o.columns = 60;
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
    // Twelve letters, of which nine fit: the question takes 31 of the 40 columns, so "abcdefghi"
    // ends row 4 and "jkl" starts row 5, although the terminal has 60 columns.
    s.type("abcdefghijkl");
    ASSERT_TRUE(row_is(s, 5, "jkl")) << "the typed line wraps at column 40";
    EXPECT_EQ(s.screen().row(4), answer_row(kFirstQuestion, "abcdefghi"));
    // Four Backspaces take l, k and j from row 5 and then i from the end of row 4, leaving eight
    // letters.
    s.type("\x7f\x7f\x7f\x7f");
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "abcdefgh"))) << "Backspace erases back across the row";
    EXPECT_EQ(s.screen().row(5), "");
    s.type("\x1c");
    expect_clean_end(s, 0);
}

TEST_F(Programs, UnknownTerminalTypeGetsVt100Sequences) {
    for (const char* term : {"no-such-terminal", ""}) {
        SCOPED_TRACE(term);
        TempDir dir;
        RunOptions o = options(kDorlprint);
        // Replaces the whole list, so that each run prints to a folder of its own and the second
        // does not append to the first one's file.
        o.environment = {"LPT1=" + dir.path("lpt1.prn")};
        // An empty type makes the session leave TERM out of the environment, so the second run
        // covers a missing variable, not an empty one.
        o.term = term;
        PtySession s(o);
        ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
        s.type("y\ry\r");
        expect_clean_end(s, 0);
        EXPECT_EQ(s.screen().text(), setter_screen("y", "y"));
    }
}

// ---- start-up ----

// The memory check is made against the process's limits. A sanitizer's
// runtime cannot start under such a limit, so only the plain build tests it.
#if defined(__SANITIZE_ADDRESS__)
#define DORLPRINT_UNDER_ASAN 1
#endif

TEST_F(Programs, AFailedStartUpCheckWritesItsMessageAtTheTopAndLeavesTheCursor) {
#ifdef DORLPRINT_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more memory than the limit allows";
#endif
    RunOptions o = options(kDorlprint);
    // Written before the program starts, so the cursor stands on the second row. The 32 characters
    // of the message cover the 11 of this line, which is why the screen holds the message alone.
    o.shell_output = "$ dorlprint\r\n";
    o.data_limit = 700 * 1000;
    PtySession s(o);
    expect_clean_end(s, 1);
    EXPECT_EQ(s.screen().text(), "Program too big to fit in memory");
    EXPECT_EQ(s.screen().cursor_row(), 1) << "the cursor stays where the shell left it";
    EXPECT_EQ(s.screen().cursor_column(), 0);
    EXPECT_EQ(printed(), "");
}

// ---- printer port failures ----

const std::string kErrorRow24 = "Error 24  at pgm-ctr: 25";

TEST_F(Programs, NothingAttachedIsATimeOutWithTheReasonBelowTheReport) {
    if (access("/dev/usb/lp0", F_OK) == 0 || access("/dev/lp0", F_OK) == 0) GTEST_SKIP() << "a printer is attached";
    RunOptions o = options(kNodorlprint);
    // Also drops the capture file that options() had added. The session builds its environment
    // from scratch, so an LPT1 set for the test run itself does not reach the program.
    o.environment.clear();  // LPT1 unset
    PtySession s(o);
    expect_clean_end(s, 24);
    EXPECT_EQ(s.screen().row(5), kErrorRow24);
    // Compares the start of the row only, since the reason after it depends on the host. Standard
    // error is not redirected here and so lands on the screen.
    EXPECT_EQ(s.screen().row(6).rfind("nodorlprint: LPT1 /dev/usb/lp0: ", 0), 0u) << s.screen().text();
    EXPECT_EQ(s.screen().row(7), "");
}

TEST_F(Programs, PortFailuresBecomeTheirRunTimeErrors) {
    std::string fifo = dir_.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string port;
        std::string report;
        std::string reason;  // in the one line on standard error; empty: no line
    };
    const Case cases[] = {
        {"missing folder", dir_.path("no/such/folder"), kErrorRow24, "No such file or directory"},
        {"FIFO without a reader", fifo, kErrorRow24, "no program is reading this FIFO"},
        {"out of paper", "/dev/full", "Error 27  at pgm-ctr: 25", ""},
        {"a folder", dir_.path(""), "Error 57  at pgm-ctr: 25", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An LPT1 entry given here keeps options() from adding the capture file.
        RunOptions o = options(kNodorlprint, {"LPT1=" + c.port});
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        std::optional<ErrorReport> report = parse_error_report(c.report);
        ASSERT_TRUE(report.has_value()) << c.report;
        // The exit status is the number in the report, so the table need not give it twice: "Error
        // 27" goes with status 27.
        EXPECT_EQ(s.wait_exit(), report->error);
        EXPECT_TRUE(s.modes_unchanged());
        EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + c.report);
        std::string err = read_file(dir_.path("err"));
        if (c.reason.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err, "nodorlprint: LPT1 " + c.port + ": " + c.reason + "\n");
        }
    }
}

// Everything that reaches `fd` until `count` bytes have come and a short
// while after, or until the time is up.
std::string read_at_least(int fd, size_t count, int timeout_ms = kDefaultWaitMs) {
    constexpr int kAfterMs = 100;  // long enough for a byte sent too many to show
    std::string got;
    for (int waited = 0; waited < scaled_ms(timeout_ms);) {
        struct pollfd ready = {fd, POLLIN, 0};
        // Short waits until the count is reached, then a longer one. For a count of 2, the loop
        // ends at the first 100 ms of silence after the second byte; a third byte is kept and
        // starts that wait again.
        int wait_ms = got.size() >= count ? kAfterMs : 10;
        if (poll(&ready, 1, wait_ms) <= 0) {
            if (got.size() >= count) break;
            waited += wait_ms;
            continue;
        }
        char bytes[64];
        ssize_t n = read(fd, bytes, sizeof bytes);
        if (n <= 0) break;
        got.append(bytes, static_cast<size_t>(n));
    }
    return got;
}

TEST_F(Programs, AnIoErrorMidRunKeepsTheBytesAlreadyAccepted) {
    struct termios raw {};
    cfmakeraw(&raw);  // the port passes every byte as it is
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    std::string port = ttyname(slave);
    // The session leader closes the descriptors it inherited from the test, so no copy of the
    // master stays open there and closing it below really takes the port's other end away.
    PtySession s(options(kDorlprint, {"LPT1=" + port}));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
    // Read while the test still holds the slave, since reading a master whose slave has no holder
    // fails with EIO.
    std::string accepted = read_at_least(master, 2);
    close(master);  // the other end of the port goes away
    close(slave);
    s.type("y\ry\r");
    expect_clean_end(s, 57);
    // The failure shows only after both answers, when the program next writes to the port: the
    // second question is on row 6, the report on row 8.
    EXPECT_EQ(s.screen().row(8), "Error 57  at pgm-ctr: 142");
    EXPECT_EQ(hex(accepted), kResetStream) << "the reset went out before the port failed";
}

// A FIFO whose buffer is full takes no byte until someone reads.
class BlockedPort : public Programs {
protected:
    std::string fifo_ = dir_.path("busy");
    // Built from fifo_, so it must stay declared after it; dir_, in the base class, exists before
    // both and is removed last.
    BusyFifo port_{fifo_, 0};
};

TEST_F(BlockedPort, SigintWhileAByteWaitsFinishesTheSequenceThenEnds) {
    PtySession s(options(kNodorlprint, {"LPT1=" + fifo_}));
    ASSERT_TRUE(port_.ready());
    ASSERT_TRUE(s.wait_holds_open(fifo_)) << "the first byte never reached the port";
    s.type("typed ahead\r");
    s.pump_for(100);
    s.signal(SIGINT);
    s.pump_for(100);
    // A time of 0 looks once and returns -1 if the program is still running: the signal must not
    // cut off a sequence half sent.
    EXPECT_EQ(s.wait_exit(0), -1) << "the byte still waits";
    // Makes room in the FIFO, which lets the waiting byte and the rest of the sequence go. The
    // second drain collects what came after this one, so the two together are the whole stream.
    std::string sent = port_.drain();
    expect_clean_end(s, 0);
    sent += port_.drain();
    EXPECT_EQ(hex(sent), kResetStream) << "the sequence went whole; nothing after it";
    EXPECT_EQ(s.screen().text(), kResetBanner);
    EXPECT_EQ(s.keys_left(), "") << "the keys typed ahead reach the shell";
}

// The blanks around a value are dropped, as cmd's `set X=0.3 & prog` and a
// careless `LPT1_TIMEOUT=" 0.3"` leave them.
TEST_F(BlockedPort, TimeOutAfterLpt1Timeout) {
    int run = 0;
    for (const char* timeout : {"0.3", " 0.3\t"}) {
        SCOPED_TRACE(timeout);
        // Each run has a FIFO of its own, busy0 and busy1, besides the fixture's "busy".
        const std::string fifo = dir_.path("busy" + std::to_string(run++));
        BusyFifo port(fifo, 0);
        ASSERT_TRUE(port.ready());
        RunOptions o = options(kNodorlprint, {"LPT1=" + fifo, std::string("LPT1_TIMEOUT=") + timeout});
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        expect_clean_end(s, 24);
        EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + kErrorRow24);
        EXPECT_EQ(read_file(dir_.path("err")),
                  "nodorlprint: LPT1 " + fifo + ": no byte accepted within 0.3 s (LPT1_TIMEOUT)\n");
        EXPECT_EQ(port.drain(), "");
    }
}

TEST_F(BlockedPort, SigtermEndsEvenFromABlockedWrite) {
    PtySession s(options(kNodorlprint, {"LPT1=" + fifo_}));
    ASSERT_TRUE(s.wait_holds_open(fifo_));
    s.signal(SIGTERM);
    expect_clean_end(s, 128 + SIGTERM);
    EXPECT_EQ(s.screen().text(), kResetBanner);
    // Nothing was sent, where SIGINT lets the sequence finish: a termination request does not wait
    // for the port.
    EXPECT_EQ(port_.drain(), "");
}

// ---- a spooler command ----

TEST_F(Programs, ASpoolerCommandHasTheJobWhenTheProgramReturns) {
    PtySession s(options(kDorlprint, {"LPT1=|cat >> '" + capture_ + "'"}));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion));
    s.type("y\ry\r");
    expect_clean_end(s, 0);
    // Read as soon as the program has ended, so the program must have waited for the command to
    // finish; otherwise cat might not have written everything yet.
    EXPECT_EQ(printed(), kCondensedCompactStream);
}

TEST_F(Programs, AFailingSpoolerCommandMakesStatus57AndOneLine) {
    // cat reads the whole job before the command fails, so its exit status is the one thing that
    // goes wrong, and the program can learn of it only after the last byte.
    RunOptions o = options(kNodorlprint, {"LPT1=|cat >/dev/null; exit 3"});
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    expect_clean_end(s, 57);
    EXPECT_EQ(s.screen().text(), reset_screen_failed_at_the_end());
    EXPECT_EQ(read_file(dir_.path("err")),
              "nodorlprint: LPT1 command cat >/dev/null; exit 3: failed with exit status 3\n");
}

}  // namespace
