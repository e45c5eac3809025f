// The real dorlprint.exe and nodorlprint.exe under wine, in a
// pseudo-terminal: keys typed at the terminal reach the console as key
// events, the screen is read through libvterm, and printer port 1 is the
// prefix's LPT1 device, a file named in LPT1, or a CUPS queue reached
// through winspool with LPT1=printer:NAME.
#include "wine_run.h"

#include "tests/posix/terminal_keys.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_EXE;
const std::string kNodorlprint = NODORLPRINT_EXE;
const std::string kErrorRow24 = "Error 24  at pgm-ctr: 25";
const std::string kErrorRow27 = "Error 27  at pgm-ctr: 25";

// A dialogue from start to end: the answers, each typed once its question
// shows, and what the run leaves on the screen and sends.
struct DialogueCase {
    const char* name;
    const std::string* program;
    std::vector<std::string> answers;
    std::string screen;
    int cursor_row;  // from 0
    std::string stream;
};

void PrintTo(const DialogueCase& c, std::ostream* out) { *out << c.name; }

const DialogueCase kDialogues[] = {
    {"DorlprintNo", &kDorlprint, {"n"}, setter_screen("n"), 4, kResetStream},
    {"DorlprintYesNo", &kDorlprint, {"Y", "n"}, setter_screen("Y", "n"), 6, kCompactStream},
    {"DorlprintYesYes", &kDorlprint, {"y", "y"}, setter_screen("y", "y"), 6, kCondensedCompactStream},
    {"Nodorlprint", &kNodorlprint, {}, reset_screen(), 4, kResetStream},
};

class Dialogue : public WineFixture, public ::testing::WithParamInterface<DialogueCase> {
protected:
    // Answers the questions as they show, then checks the whole screen, the
    // cursor and the exit status the run ends with.
    void run_dialogue(const RunOptions& o) {
        const DialogueCase& c = GetParam();
        const std::string* questions[] = {&kFirstQuestion, &kSecondQuestion};
        PtySession s(o);
        for (size_t i = 0; i < c.answers.size(); ++i) {
            ASSERT_TRUE(row_is(s, 4 + 2 * static_cast<int>(i), *questions[i])) << s.screen().text();
            s.type(c.answers[i]);
            ASSERT_TRUE(row_is(s, 4 + 2 * static_cast<int>(i), answer_row(*questions[i], c.answers[i])));
            s.type("\r");
        }
        EXPECT_EQ(exit_after_the_close_key(s), 0) << s.screen().text();
        EXPECT_EQ(s.screen().text(), c.screen);
        EXPECT_EQ(s.screen().cursor_row(), c.cursor_row);
        EXPECT_EQ(s.screen().cursor_column(), 0);
        EXPECT_TRUE(s.screen().cursor_visible());
    }
};

// ---- LPT1 unset: the prefix's LPT1 device, which leads to a file ----

class Lpt1DeviceDialogue : public Dialogue {};

TEST_P(Lpt1DeviceDialogue, TheStreamReachesTheDevice) {
    ASSERT_TRUE(write_capture(""));
    Lpt1Device device(capture_);
    run_dialogue(wine_options(*GetParam().program));
    EXPECT_EQ(printed(), GetParam().stream);
}

INSTANTIATE_TEST_SUITE_P(Programs, Lpt1DeviceDialogue, ::testing::ValuesIn(kDialogues),
                         ::testing::PrintToStringParamName());

// ---- LPT1=printer:NAME: one raw job in a CUPS queue ----

class QueueDialogue : public Dialogue {};

TEST_P(QueueDialogue, TheStreamIsOneRawJob) {
    PrinterQueue queue(GetParam().name);
    ASSERT_TRUE(queue.exists()) << "the suite's CUPS scheduler has no queue " << queue.name();
    run_dialogue(wine_options(*GetParam().program, {}, {"LPT1=printer:" + queue.name()}));
    EXPECT_EQ(queue.jobs(1), std::vector<std::string>{GetParam().stream});
}

INSTANTIATE_TEST_SUITE_P(Programs, QueueDialogue, ::testing::ValuesIn(kDialogues),
                         ::testing::PrintToStringParamName());

// ---- LPT1=a path: a file, appended to ----

TEST_F(WineFixture, AFileNamedInLpt1IsAppendedTo) {
    const std::string before = "already there\r\n";
    ASSERT_TRUE(write_capture(before));
    {
        PtySession s(wine_options(kNodorlprint, {}, {"LPT1=" + windows_path(capture_)}));
        ASSERT_EQ(exit_after_the_close_key(s), 0) << s.screen().text();
    }
    PtySession s(wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)}));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 6, kSecondQuestion)) << s.screen().text();
    s.type("y\r");
    EXPECT_EQ(exit_after_the_close_key(s), 0);
    EXPECT_EQ(printed(), hex(before) + " " + kResetStream + " " + kCondensedCompactStream);
}

// One run at a time: dorlprint holds the file from its first byte (the
// reset before the first question) to its end, so a run started meanwhile
// waits for LPT1_TIMEOUT, then ends with a time-out and sends nothing,
// while the first run's bytes all go in.
TEST_F(WineFixture, AFileHeldByAnotherRunIsATimeOutAndGetsNothingMixedIn) {
    PtySession first(wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)}));
    ASSERT_TRUE(row_is(first, 4, kFirstQuestion)) << first.screen().text();
    {
        RunOptions o = wine_options(kNodorlprint, {}, {"LPT1=" + windows_path(capture_), "LPT1_TIMEOUT=0.5"});
        o.stderr_path = dir_.path("err");
        PtySession second(o);
        EXPECT_EQ(exit_after_the_close_key(second), 24);
        EXPECT_EQ(second.screen().text(), kResetBanner + "\n\n\n\n" + kErrorRow24);
        std::string err = read_file(dir_.path("err"));
        EXPECT_NE(err.find("in use by another program or run"), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    first.type("y\r");
    ASSERT_TRUE(row_is(first, 6, kSecondQuestion)) << first.screen().text();
    first.type("y\r");
    EXPECT_EQ(exit_after_the_close_key(first), 0);
    EXPECT_EQ(printed(), kCondensedCompactStream);
}

// ---- LPT1=a device name ----

// Windows takes a path that ends in a device name for the device: it is
// refused before any byte, and no file is made.
TEST_F(WineFixture, APathWindowsWouldTakeForADeviceIsRefused) {
    const std::string path = dir_.path("nul.txt");
    RunOptions o = wine_options(kNodorlprint, {}, {"LPT1=" + windows_path(path)});
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    EXPECT_EQ(exit_after_the_close_key(s), 57);
    EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\nError 57  at pgm-ctr: 25");
    EXPECT_EQ(read_file(dir_.path("err")),
              "nodorlprint: LPT1 " + windows_path(path) + ": not a file: Windows would take it for the device nul\r\n");
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "a file was made";
}

TEST_F(WineFixture, ADeviceNameAloneIsThatDevice) {
    PtySession s(wine_options(kNodorlprint, {}, {"LPT1=NUL"}));
    EXPECT_EQ(exit_after_the_close_key(s), 0);
    EXPECT_EQ(s.screen().text(), reset_screen());
}

// ---- the answer rules (tests/expected.h), at the first question ----

class Answers : public WineFixture, public ::testing::WithParamInterface<AnswerRule> {};

TEST_P(Answers, FirstAnswerDecidesWhetherCompactPrintIsSet) {
    PtySession s(wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)}));
    ASSERT_EQ(answer_as_rule_says(s, GetParam(), Writes::one_a_key), "");
    EXPECT_EQ(exit_after_the_close_key(s), 0);
    EXPECT_EQ(printed(), setter_stream(GetParam().answer, Answer::not_yes));
}

// Each key is a write of its own, and Esc is a step of its own whose echo
// is waited for: the console host reads Esc and the key after it in one
// write as Alt and that key. Ctrl-Z, Ctrl-S and Ctrl-Q are not typed here:
// wine 8's console host leaves the terminal's own signal and flow-control
// keys on, so in a shell with job control Ctrl-Z stops the wine processes
// as it would any Unix job, and Ctrl-S and Ctrl-Q never leave the terminal.
// Ctrl-C comes through as the console's Ctrl-C event, which the program
// ignores: under wine 8 the terminal turns it into a signal, which wine
// makes the event; wine 10 takes the terminal's signal keys off and makes
// the event of the Ctrl-C byte itself, as long as the console's processed
// input is on. It is a step of its own, since the terminal throws away its
// queued input and output when it turns Ctrl-C into a signal.
INSTANTIATE_TEST_SUITE_P(Rules, Answers,
                         ::testing::ValuesIn(terminal_rules({KeyName::ctrl_z, KeyName::ctrl_s, KeyName::ctrl_q})),
                         ::testing::PrintToStringParamName());

// ---- printer port failures, through the LPT1 device ----

TEST_F(WineFixture, Lpt1DeviceFailuresBecomeTheirRunTimeErrors) {
    struct Case {
        const char* name;
        std::string target;  // what dosdevices/lpt1 leads to
        std::string report;
        bool reason_line;  // one line on standard error that says why
    };
    // Only a port that cannot be reached gets a line: a failed write says
    // enough in its report, as on POSIX.
    const Case cases[] = {
        {"nothing behind the port", dir_.path("no/such/port"), kErrorRow24, true},
        {"out of paper", "/dev/full", kErrorRow27, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lpt1Device device(c.target);
        RunOptions o = wine_options(kNodorlprint);
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        std::optional<ErrorReport> report = parse_error_report(c.report);
        ASSERT_TRUE(report.has_value()) << c.report;
        EXPECT_EQ(exit_after_the_close_key(s), report->error);
        EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + c.report);
        std::string err = read_file(dir_.path("err"));
        if (c.reason_line) {
            // The system's own words follow, which wine words its way.
            const std::string prefix = "nodorlprint: LPT1 \\\\.\\LPT1: ";
            EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
            EXPECT_GT(err.size(), prefix.size() + 1) << "the system's message follows";
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// A printer that takes no byte: the device leads to a FIFO whose buffer the
// test has filled and that nobody reads. The byte waits LPT1_TIMEOUT, then
// the write is given up and the run ends with a time-out that says so.
TEST_F(WineFixture, ALpt1DeviceThatTakesNoByteIsATimeOutAfterLpt1Timeout) {
    const std::string fifo = dir_.path("busy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading and writing, the FIFO has a reader that never reads.
    int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    const char fill[4096] = {};
    while (write(held, fill, sizeof fill) > 0) {
    }
    int full = errno;
    ASSERT_EQ(full, EAGAIN);
    {
        Lpt1Device device(fifo);
        RunOptions o = wine_options(kNodorlprint, {}, {"LPT1_TIMEOUT=0.5"});
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        EXPECT_EQ(exit_after_the_close_key(s), 24);
        EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + kErrorRow24);
        std::string err = read_file(dir_.path("err"));
        EXPECT_NE(err.find("within 0.5 s (LPT1_TIMEOUT)"), std::string::npos) << err;
    }
    close(held);
}

// ---- the console ----

// The console's input mode is set before anything is drawn: a key typed as
// soon as the banner shows is the program's, and nothing else echoes it.
TEST_F(WineFixture, AKeyTypedWhileTheBannerShowsIsTheAnswerAndNothingMore) {
    PtySession s(wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)}));
    ASSERT_TRUE(row_is(s, 1, kSetterBanner)) << s.screen().text();
    s.type("n");
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "n"))) << s.screen().text();
    s.type("\r");
    EXPECT_EQ(exit_after_the_close_key(s), 0);
    EXPECT_EQ(s.screen().text(), setter_screen("n"));
    EXPECT_EQ(printed(), kResetStream);
}

TEST_F(WineFixture, ANarrowConsoleGetsTheFortyColumnMode) {
    RunOptions o = wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)});
    o.columns = 60;
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.type("abcdefghijkl");
    ASSERT_TRUE(row_is(s, 5, "jkl")) << "the typed line wraps at column 40: " << s.screen().text();
    EXPECT_EQ(s.screen().row(4), answer_row(kFirstQuestion, "abcdefghi"));
    s.type("\x7f\x7f\x7f\x7f");
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "abcdefgh"))) << "Backspace erases back across the row";
    EXPECT_EQ(s.screen().row(5), "");
    s.type("\r");
    EXPECT_EQ(exit_after_the_close_key(s), 0);
    EXPECT_EQ(printed(), kResetStream);
}

// The console's own colours, found at start, are those of the dialogue (the
// PC's light grey on black is drawn in them), and the next command, which
// starts at the start of a fresh line below everything shown, still has
// them. `color 1F` is bright white on blue: under wine's console host,
// palette colours 15 and 4 of the terminal.
TEST_F(WineFixture, TheDialogueIsInTheConsolesOwnColoursAndTheNextCommandFollowsOnALineOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        int status;  // cmd's, which is the program's
        std::string screen;  // with "done" after it
    };
    const Case cases[] = {
        {"a normal end", {"LPT1=" + windows_path(capture_)}, 0, reset_screen() + "\ndone"},
        {"an error report", {"LPT1=" + windows_path(dir_.path("no/such/port"))}, 24,
         kResetBanner + "\n\n\n\n" + kErrorRow24 + "\ndone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o = wine_options("cmd", {"/c", "color 1F & " + windows_path(kNodorlprint) + " & echo done"},
                                    c.environment);
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        EXPECT_EQ(s.wait_exit(), c.status);
        EXPECT_EQ(s.screen().text(), c.screen);
        for (int row : {0, 3, 10, 24}) {
            for (int column : {0, 5, 79}) {
                CellLook look = s.screen().look(row, column);
                EXPECT_EQ(look.foreground, 15) << "row " << row + 1 << ", column " << column + 1;
                EXPECT_EQ(look.background, 4) << "row " << row + 1 << ", column " << column + 1;
            }
        }
    }
}

// Alone in its console, as Explorer starts it, a run waits for a key below
// its last screen before it ends, since Windows would close the window at
// once; the key ends it with its own status, and the words are taken back.
// Run from a shell (cmd shares the console), or with its answers from a
// pipe, it ends at once.
TEST_F(WineFixture, AloneInItsConsoleARunWaitsForAKeyBeforeItEnds) {
    {
        PtySession s(wine_options(kNodorlprint, {}, {"LPT1=" + windows_path(capture_)}));
        ASSERT_TRUE(row_is(s, 5, kCloseWords)) << s.screen().text();
        EXPECT_EQ(s.screen().text(), reset_screen() + "\n" + kCloseWords);
        EXPECT_EQ(s.wait_exit(500), -1) << "it ended without a key";
        s.type("q");
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(s.screen().text(), reset_screen());
        EXPECT_EQ(s.screen().cursor_row(), 4);
        EXPECT_EQ(s.screen().cursor_column(), 0);
    }
    {
        SCOPED_TRACE("from a shell");
        PtySession s(wine_options("cmd", {"/c", windows_path(kNodorlprint)}, {"LPT1=" + windows_path(capture_)}));
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(s.screen().text(), reset_screen());
    }
    {
        SCOPED_TRACE("answers from a pipe");
        RunOptions o = wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)});
        o.input = StandardInput::pipe;
        PtySession s(o);
        s.pipe_input("n\r\n");
        s.close_pipe_input();
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(s.screen().text(), setter_screen("n"));
    }
}

// A console window larger than the PC screen (Windows' default is 120 by
// 30; the 40-column screen in one of 60 columns) is cleared whole by the
// dialogue's clear: nothing that was there before stays beside or below
// it, and the next command follows the dialogue.
TEST_F(WineFixture, AConsoleLargerThanTheScreenIsClearedWhole) {
    struct Case {
        const char* name;
        int rows;
        int columns;
    };
    const Case cases[] = {{"120 by 30", 30, 120}, {"60 by 28", 28, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string earlier(static_cast<size_t>(c.columns - 2), 'x');  // and the blank before the &
        RunOptions o = wine_options("cmd", {"/c", "for /l %i in (1,1," + std::to_string(c.rows) + ") do @echo " +
                                                      earlier + " & " + windows_path(kNodorlprint) + " & echo done"},
                                    {"LPT1=" + windows_path(capture_)});
        o.rows = c.rows;
        o.columns = c.columns;
        PtySession s(o);
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(s.screen().text(), reset_screen() + "\ndone");
    }
}

// A console with less room than the PC screen shows the part that holds
// the cursor: its cell with as much of its row to its left as fits, and the
// question being answered.
TEST_F(WineFixture, ASmallConsoleShowsThePartOfTheScreenThatHoldsTheCursor) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        int second_question_row;  // the console's, from 1
        std::string first_shown;  // the first question's row once "y" is typed
        int first_cursor_column;
        std::string second_shown;
        int second_cursor_column;
    };
    const Case cases[] = {
        {"thirty columns", 25, 30, 6, "you really want DORL print? y", 29, " want CONDENSED DORL print? y", 29},
        {"five rows", 5, 80, 5, answer_row(kFirstQuestion, "y"), 32, answer_row(kSecondQuestion, "y"), 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o = wine_options(kDorlprint, {}, {"LPT1=" + windows_path(capture_)});
        o.rows = c.rows;
        o.columns = c.columns;
        ASSERT_TRUE(write_capture(""));
        PtySession s(o);
        ASSERT_TRUE(s.wait_for_text("DORL print")) << s.screen().text();
        s.type("y");
        ASSERT_TRUE(row_is(s, 4, c.first_shown)) << s.screen().text();
        EXPECT_TRUE(s.wait_until([&] { return s.screen().cursor_column() == c.first_cursor_column; }))
            << "the cursor at column " << s.screen().cursor_column();
        s.type("\r");
        s.type("y");
        ASSERT_TRUE(row_is(s, c.second_question_row, c.second_shown)) << s.screen().text();
        EXPECT_TRUE(s.wait_until([&] {
            return s.screen().cursor_row() == c.second_question_row - 1 &&
                   s.screen().cursor_column() == c.second_cursor_column;
        })) << "the cursor at row " << s.screen().cursor_row() + 1 << ", column " << s.screen().cursor_column();
        s.type("\r");
        EXPECT_EQ(exit_after_the_close_key(s), 0);
        EXPECT_EQ(printed(), kCondensedCompactStream);
    }
}

// ---- the command line ----

// The options are taken before the console is touched: nothing is drawn and
// nothing is sent, whatever the outcome. Text to a file ends its lines in
// CR LF, as Windows text files do.
TEST_F(WineFixture, TheCommandLineIsAnsweredBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string output_start;
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, "Usage: dorlprint [--help | /?] [--version] [--status]\r\n"},
        {"windows_help", {"/?"}, 0, "Usage: dorlprint [--help | /?] [--version] [--status]\r\n"},
        {"windows_help_with_a_dash", {"-?"}, 0, "Usage: dorlprint [--help | /?] [--version] [--status]\r\n"},
        {"version", {"--version"}, 0, "dorlprint " DORLPRINT_VERSION "\r\n"},
        {"unknown_option", {"-x"}, 2, ""},
        {"argument", {"LPT2"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> command = {WINE_PROGRAM, kDorlprint};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> environment = wine_environment();
        environment.push_back("LPT1=" + windows_path(capture_));
        std::string out;
        EXPECT_EQ(run_command(command, &out, environment), c.status);
        if (c.output_start.empty()) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(out.substr(0, c.output_start.size()), c.output_start);
        }
        if (c.output_start.rfind("Usage:", 0) == 0) {
            EXPECT_NE(out.find("README.txt"), std::string::npos) << "the help points to the guide beside the programs";
        }
        EXPECT_EQ(printed(), "");
    }
}

// A help, version or status that cannot be written (a full disk) is said
// on standard error, with status 1, whatever the status would have been.
TEST_F(WineFixture, HelpThatCannotBeWrittenIsSaid) {
    for (const char* option : {"--help", "--version", "--status"}) {
        SCOPED_TRACE(option);
        RunOptions o = wine_options(kDorlprint, {option});
        o.stdout_path = "/dev/full";
        o.stderr_path = dir_.path("err");
        {
            PtySession s(o);
            EXPECT_EQ(s.wait_exit(), 1);
        }
        std::string what = option + 2;
        std::string err = read_file(dir_.path("err"));
        const std::string start = "dorlprint: the " + what + " could not be written: ";
        EXPECT_EQ(err.rfind(start, 0), 0u) << err;
        EXPECT_GT(err.size(), start.size() + 1) << "the system's message follows";
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

// A text longer than the programs' output buffer goes out in parts, and no
// part cuts a character: an argument of characters beyond the BMP (four
// bytes each, and two UTF-16 units to the system) comes back whole.
TEST_F(WineFixture, ARefusalLongerThanTheOutputBufferComesOutWhole) {
    constexpr int kCharacters = 1100;  // 4400 bytes
    std::string argument = "x";
    for (int i = 0; i < kCharacters; ++i) argument += "\xF0\x9F\x98\x80";  // U+1F600
    RunOptions o = wine_options(kDorlprint, {argument});
    o.stderr_path = dir_.path("err");
    {
        PtySession s(o);
        EXPECT_EQ(s.wait_exit(), 2);
    }
    EXPECT_EQ(read_file(dir_.path("err")), "dorlprint: unexpected argument '" + argument +
                                               "'\r\nUsage: dorlprint [--help | /?] [--version] [--status]\r\n"
                                               "Try 'dorlprint --help' for more information.\r\n");
    EXPECT_EQ(printed(), "");
}

}  // namespace
