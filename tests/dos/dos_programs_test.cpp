// DORLPRNT.COM and NODORLPR.COM on a real DOS and BIOS: DOSBox. Each test
// plays one DOSBox session of helper and program runs and compares what
// DUMP.COM saw after each run: the screen, its attributes and cursor, the
// bytes offered to INT 17h, the exit status and the interrupt vectors.
#include "tests/dos/dosbox_session.h"
#include "tests/expected.h"
#include "tests/pc_keystrokes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Without DOSBox there is nothing to run the programs in: every case is
// skipped, with the reason, rather than failed.
class DosBoxTest : public testing::Test {
protected:
    void SetUp() override {
        if (!program_on_path("dosbox")) GTEST_SKIP() << "dosbox (Debian package dosbox) is not installed";
    }
};
using DosPrograms = DosBoxTest;
using DosPlatform = DosBoxTest;

constexpr uint16_t kColourCursor = 0x0607;

// What every run leaves whatever its outcome: the handlers given back, no
// printer call but AH=00h on printer 0, no key left in the buffer.
void expect_clean_end(const Snapshot& before, const Snapshot& after) {
    std::string differing;
    EXPECT_TRUE(before.same_vectors(after, &differing)) << "vectors changed: " << differing;
    EXPECT_EQ(after.dump.recorder.other_calls, 0) << "INT 17h functions other than 00h on printer 0";
    EXPECT_EQ(after.dump.header.keys_waiting, 0);
}

void expect_cursor(const Snapshot& s, int row, int column, uint16_t shape) {
    EXPECT_EQ(s.dump.header.cursor_row, row);
    EXPECT_EQ(s.dump.header.cursor_column, column);
    EXPECT_EQ(s.dump.header.cursor_shape, shape);
}

void play(DosBoxSession& session) { ASSERT_TRUE(session.play()) << session.failure(); }

// Both dumps of one run, read back.
struct RunSnapshots {
    Snapshot before;
    Snapshot after;
};

RunSnapshots snapshots(const DosBoxSession& session, const RunDumps& run) {
    return RunSnapshots{session.snapshot(run.before), session.snapshot(run.after)};
}

// ---- dorlprint: the three streams and the dialogue ----

struct DialogueCase {
    const char* typed;
    std::string stream;
    std::string screen;
    int cursor_row;  // BIOS row, from 0
};

TEST_F(DosPrograms, DorlprintSendsTheStreamItsAnswersChoose) {
    const std::vector<DialogueCase> cases = {
        {"y\ry\r", kCondensedCompactStream, setter_screen("y", "y"), 6},
        {"Y\rn\r", kCompactStream, setter_screen("Y", "n"), 6},
        {"Y\r\r", kCompactStream, setter_screen("Y", ""), 6},
        {"n\r", kResetStream, setter_screen("n"), 4},
    };
    DosBoxSession session;
    std::vector<RunDumps> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        runs.push_back(session.run("D" + std::to_string(i), "DORLPRNT", cases[i].typed));
    }
    play(session);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(std::string(cases[i].typed)));
        RunSnapshots run = snapshots(session, runs[i]);
        EXPECT_EQ(hex(run.after.printer_bytes()), cases[i].stream);
        EXPECT_EQ(run.after.screen(), cases[i].screen);
        EXPECT_EQ(run.after.cells_not_in_attribute(7), 0);
        expect_cursor(run.after, cases[i].cursor_row, 0, kColourCursor);
        EXPECT_EQ(run.after.exit_status(), 0);
        expect_clean_end(run.before, run.after);
    }
}

// Every rule of tests/expected.h in one session, each a run typed ahead:
// its keys, Enter, and after a yes answer Enter for the second question.
// The BIOS keyboard buffer holds 15 keys.
TEST_F(DosPrograms, AnswerRules) {
    constexpr size_t kKeyboardBufferKeys = 15;
    const std::vector<AnswerRule>& rules = answer_rules();
    DosBoxSession session;
    std::vector<RunDumps> runs;
    for (size_t i = 0; i < rules.size(); ++i) {
        Keys typed = all_keys(rules[i]) + kEnter;
        if (rules[i].answer == Answer::yes) typed = typed + kEnter;
        ASSERT_LE(typed.size(), kKeyboardBufferKeys) << rules[i].name;
        runs.push_back(session.run("A" + std::to_string(i), "DORLPRNT", typed));
    }
    play(session);
    for (size_t i = 0; i < rules.size(); ++i) {
        SCOPED_TRACE(rules[i].name);
        Snapshot after = session.snapshot(runs[i].after);
        EXPECT_EQ(after.row(4), answer_row(kFirstQuestion, final_echo(rules[i])));
        EXPECT_EQ(hex(after.printer_bytes()), setter_stream(rules[i].answer, Answer::not_yes));
        EXPECT_EQ(after.exit_status(), 0);
        EXPECT_EQ(after.dump.header.keys_waiting, 0);
    }
}

// ---- answers from a redirected standard input ----

// `DORLPRNT < FILE` in a batch file for each answer file, and `< NUL`, the
// batch files' empty input. The dump after the run is only taken at
// ERRORLEVEL 0. DOS also ends its input at a Ctrl-Z, as its own text files
// end, even with lines after it.
TEST_F(DosPrograms, AnswersFromARedirectedStandardInput) {
    struct Redirected {
        AnswerFile file;
        std::string source;  // what follows "<"
    };
    std::vector<Redirected> runs;
    for (size_t i = 0; i < answer_files().size(); ++i) runs.push_back({answer_files()[i], "F" + std::to_string(i) + ".TXT"});
    runs.push_back({{"nul_device", "", "", "", kResetStream}, "NUL"});
    runs.push_back({{"ctrl_z_ends_the_answers", "y\r\n\x1ay\r\n", "y", "", kCompactStream}, "CTRLZ.TXT"});

    DosBoxSession session;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string name = "R" + std::to_string(i);
        if (runs[i].source != "NUL") session.put_file(runs[i].source, runs[i].file.bytes);
        session.printer_script();
        session.dump(name + "B");
        session.line("DORLPRNT < " + runs[i].source);
        session.line("IF NOT ERRORLEVEL 1 DUMP " + name + "A.BIN");
    }
    play(session);
    for (size_t i = 0; i < runs.size(); ++i) {
        const AnswerFile& file = runs[i].file;
        SCOPED_TRACE(file.name);
        const std::string name = "R" + std::to_string(i);
        ASSERT_FALSE(session.file(name + "A.BIN").empty()) << "ERRORLEVEL 1 or more";
        RunSnapshots run = snapshots(session, RunDumps{name + "B", name + "A"});
        EXPECT_EQ(hex(run.after.printer_bytes()), file.stream);
        EXPECT_EQ(run.after.screen(), answer_file_screen(file));
        EXPECT_EQ(run.after.exit_status(), 0);
        expect_clean_end(run.before, run.after);
    }
}

// ---- nodorlprint, and both programs twice in a row ----

TEST_F(DosPrograms, BothProgramsTwiceInARowGiveTheSameResult) {
    DosBoxSession session;
    const RunDumps resets[] = {session.run("N1", "NODORLPR"), session.run("N2", "NODORLPR")};
    RunDumps condensed = session.run("D1", "DORLPRNT", "y\ry\r");
    RunDumps compact = session.run("D2", "DORLPRNT", "y\rn\r");
    play(session);

    for (const RunDumps& reset : resets) {
        SCOPED_TRACE(reset.after);
        RunSnapshots run = snapshots(session, reset);
        EXPECT_EQ(run.after.screen(), reset_screen());
        EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
        expect_cursor(run.after, 4, 0, kColourCursor);
        EXPECT_EQ(run.after.exit_status(), 0);
        expect_clean_end(run.before, run.after);
    }
    EXPECT_EQ(hex(session.snapshot(condensed.after).printer_bytes()), kCondensedCompactStream);
    RunSnapshots second = snapshots(session, compact);
    EXPECT_EQ(hex(second.after.printer_bytes()), kCompactStream);
    expect_clean_end(second.before, second.after);
}

// ---- printer errors ----

struct PrinterCase {
    const char* program;
    const char* typed;
    int fail_at;
    int status;
    const char* report;  // empty: the byte counts as accepted
};

TEST_F(DosPrograms, PrinterStatusDecidesTheErrorAndItsPosition) {
    const std::vector<PrinterCase> cases = {
        {"NODORLPR", "", 1, 0x01, "Error 24  at pgm-ctr: 25"},
        {"NODORLPR", "", 2, 0x20, "Error 27  at pgm-ctr: 32"},
        {"NODORLPR", "", 1, 0x08, "Error 57  at pgm-ctr: 25"},
        {"NODORLPR", "", 2, 0x28, "Error 27  at pgm-ctr: 32"},
        {"NODORLPR", "", 1, 0x09, "Error 57  at pgm-ctr: 25"},
        {"NODORLPR", "", 1, 0x00, ""},
        {"NODORLPR", "", 2, 0x10, ""},
        {"DORLPRNT", "y\ry\r", 3, 0x08, "Error 57  at pgm-ctr: 142"},
        {"DORLPRNT", "y\rn\r", 3, 0x20, "Error 27  at pgm-ctr: 149"},
        {"DORLPRNT", "y\ry\r", 9, 0x01, "Error 24  at pgm-ctr: 183"},
    };
    DosBoxSession session;
    std::vector<RunDumps> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const PrinterCase& c = cases[i];
        runs.push_back(session.run("P" + std::to_string(i), c.program, c.typed, printer_fails(c.fail_at, c.status)));
    }
    play(session);
    for (size_t i = 0; i < cases.size(); ++i) {
        const PrinterCase& c = cases[i];
        SCOPED_TRACE(std::string(c.program) + " byte " + std::to_string(c.fail_at) + " status " +
                     std::to_string(c.status));
        RunSnapshots run = snapshots(session, runs[i]);
        std::string report = c.report;
        if (report.empty()) {
            EXPECT_EQ(run.after.screen(), reset_screen());
            EXPECT_EQ(run.after.exit_status(), 0);
            EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
        } else {
            std::optional<ErrorReport> expected = parse_error_report(report);
            ASSERT_TRUE(expected.has_value()) << report;
            std::vector<std::string> rows = {kResetBanner, "", "", "", report};
            if (std::string(c.program) == "DORLPRNT") {
                rows = {kSetterBanner, "", "", answer_row(kFirstQuestion, "y"), "",
                        answer_row(kSecondQuestion, std::string(1, c.typed[2])), "", report};
            }
            EXPECT_EQ(run.after.screen(), screen_text(rows));
            // The report ends in a blank, after which the cursor stands.
            expect_cursor(run.after, static_cast<int>(rows.size()) - 1, static_cast<int>(report.size()) + 1,
                          kColourCursor);
            EXPECT_EQ(run.after.exit_status(), expected->error);
            EXPECT_EQ(run.after.dump.recorder.offered, c.fail_at) << "bytes after the refused one were offered";
        }
        expect_clean_end(run.before, run.after);
    }
}

// Without the recorder the emulator's own BIOS answers, and it reports a
// time-out for every byte.
TEST_F(DosPrograms, EmulatorBiosPrinterTimesOut) {
    DosBoxSession session;
    session.line("NODORLPR");
    session.line("IF ERRORLEVEL 25 GOTO end");
    session.line("IF NOT ERRORLEVEL 24 GOTO end");
    session.dump("A");
    session.line(":end");
    play(session);
    Snapshot after = session.snapshot("A");
    EXPECT_EQ(after.screen(), screen_text({kResetBanner, "", "", "", "Error 24  at pgm-ctr: 25"}));
}

// A PC without printer port 1 has no base port at 0040:0008. Whatever has
// hooked INT 17h then serves the port itself, as MODE LPT1=COM1 does: here
// the recorder, which takes the bytes.
TEST_F(DosPrograms, HookedPrinterServiceServesAPortThePcDoesNotHave) {
    DosBoxSession session;
    session.line("BIOSDATA 8 0");
    RunDumps reset = session.run("N", "NODORLPR");
    play(session);
    RunSnapshots run = snapshots(session, reset);
    EXPECT_EQ(run.after.screen(), reset_screen());
    EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
    EXPECT_EQ(run.after.exit_status(), 0);
    expect_clean_end(run.before, run.after);
}

// ---- the handlers the emulator never calls, raised while a byte waits ----

struct RaiseCase {
    int vector;
    int ah;              // for INT 24h: the answers DOS allows
    const char* report;  // empty: the run goes on to its normal end
    int offered;
    int answer;          // for INT 24h: what the handler answered; -1: it never returned
};

constexpr int kFailAllowed = 0x08;
constexpr int kRetryAllowed = 0x10;
constexpr int kIgnoreAllowed = 0x20;

TEST_F(DosPrograms, HandlersAnswerInterruptsRaisedDuringARun) {
    const std::vector<RaiseCase> cases = {
        {0x00, 0, "Error 11  at pgm-ctr: 0", 1, 0},
        {0x04, 0, "Error 6  at pgm-ctr: 0", 1, 0},
        {0x1B, 0, "", 2, 0},
        {0x23, 0, "", 2, 0},
        // A critical error fails the DOS call, or is ignored where Fail is
        // not allowed, and becomes run-time error 150 + code (2, drive not
        // ready) at the next check point, once the reset sequence under way
        // is whole.
        {0x24, kFailAllowed | kRetryAllowed | kIgnoreAllowed, "Error 152  at pgm-ctr: 0", 2, 3},
        {0x24, kRetryAllowed | kIgnoreAllowed, "Error 152  at pgm-ctr: 0", 2, 0},
        // Neither allowed: Abort, DOS ends the process and comes back to the
        // program's terminate address, which gives everything back and
        // ends with the same report and status.
        {0x24, kRetryAllowed, "Error 152  at pgm-ctr: 0", 1, -1},
    };
    DosBoxSession session;
    std::vector<RunDumps> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        runs.push_back(session.run("I" + std::to_string(i), "NODORLPR", "",
                                   printer_raises(1, cases[i].vector, cases[i].ah)));
    }
    play(session);
    for (size_t i = 0; i < cases.size(); ++i) {
        const RaiseCase& c = cases[i];
        SCOPED_TRACE("INT " + std::to_string(c.vector) + " AH " + std::to_string(c.ah));
        RunSnapshots run = snapshots(session, runs[i]);
        std::string report = c.report;
        if (report.empty()) {
            EXPECT_EQ(run.after.screen(), reset_screen());
            EXPECT_EQ(run.after.exit_status(), 0);
            EXPECT_EQ(run.after.dump.recorder.raise_returned, 1);
        } else {
            std::optional<ErrorReport> expected = parse_error_report(report);
            ASSERT_TRUE(expected.has_value()) << report;
            EXPECT_EQ(run.after.screen(), screen_text({kResetBanner, "", "", "", report}));
            EXPECT_EQ(run.after.exit_status(), expected->error);
        }
        EXPECT_EQ(run.after.dump.recorder.offered, c.offered);
        if (c.vector == 0x24) {
            EXPECT_EQ(run.after.dump.recorder.raise_returned, c.answer >= 0 ? 1 : 0);
            if (c.answer >= 0) {
                EXPECT_EQ(run.after.dump.recorder.raise_answer, c.answer);
            }
        }
        expect_clean_end(run.before, run.after);
    }
}

// ---- the stacks ----

// Where a program's stacks lie, from its link map.
struct StackBounds {
    int isr_bottom, isr_top, main_bottom, main_top;
};

int map_symbol(const std::string& map, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(map, match, std::regex("0x([0-9a-f]+) +" + name + "\\b"))) return -1;
    return std::stoi(match[1].str(), nullptr, 16);
}

StackBounds stack_bounds(const std::string& program) {
    std::ifstream in(std::string(DORLPRINT_DOS_MAP_DIR) + "/" + program + ".COM.elf.map");
    std::stringstream text;
    text << in.rdbuf();
    std::string map = text.str();
    return StackBounds{map_symbol(map, "isr_stack_bottom"), map_symbol(map, "isr_stack_top"),
                       map_symbol(map, "__main_stack_bottom"), map_symbol(map, "__stack_top")};
}

struct StackCase {
    const char* what;
    const char* program;
    std::string typed;
    PrinterScript printer;
};

// The run of one case, then STACKUSE.COM into STACK<index>.BIN.
void add_stack_run(DosBoxSession& session, size_t index, const StackCase& c) {
    StackBounds b = stack_bounds(c.program);
    ASSERT_GT(b.isr_bottom, 0) << c.program << ": no stack bounds in the link map";
    session.printer_script(c.printer);
    if (!c.typed.empty()) session.type_ahead(typed_keys(c.typed));
    session.line(c.program);
    char line[64];
    std::snprintf(line, sizeof line, "STACKUSE %X %X %X %X %zu", b.isr_bottom, b.isr_top, b.main_bottom,
                  b.main_top, index);
    session.line(line);
}

// Each stack must hold twice the deepest use seen. The figures are shown.
void expect_stack_margins(const DosBoxSession& session, size_t index, const StackCase& c) {
    SCOPED_TRACE(std::string(c.program) + ", " + c.what);
    StackBounds b = stack_bounds(c.program);
    std::string depths = session.file("STACK" + std::to_string(index) + ".BIN");
    ASSERT_EQ(depths.size(), 4u);
    int isr = static_cast<uint8_t>(depths[0]) | static_cast<uint8_t>(depths[1]) << 8;
    int main = static_cast<uint8_t>(depths[2]) | static_cast<uint8_t>(depths[3]) << 8;
    std::cout << c.program << ", " << c.what << ": interrupt stack " << isr << " of " << b.isr_top - b.isr_bottom
              << ", main stack " << main << " of " << b.main_top - b.main_bottom << " bytes\n";
    EXPECT_LE(2 * isr, b.isr_top - b.isr_bottom);
    EXPECT_LE(2 * main, b.main_top - b.main_bottom);
}

// Each program fills both stacks at install; STACKUSE.COM, run next at the
// same segment, reads how deep each went in the runs that go deepest.
TEST_F(DosPrograms, StacksHoldTwiceTheirDeepestUse) {
    const int all_answers = kFailAllowed | kRetryAllowed | kIgnoreAllowed;
    const std::vector<StackCase> cases = {
        {"a full run", "DORLPRNT", "y\ry\r", {}},
        // The BIOS keyboard buffer holds 15 keys.
        {"a long answer", "DORLPRNT", std::string(14, 'a') + "\r", {}},
        {"a critical error, failed", "DORLPRNT", "y\ry\r", printer_raises(3, 0x24, all_answers)},
        {"a critical error, aborted", "DORLPRNT", "y\ry\r", printer_raises(3, 0x24, kRetryAllowed)},
        {"the keyboard hook", "DORLPRNT", "y\ry\r", printer_raises(3, 0x09)},
        {"a division fault", "DORLPRNT", "y\ry\r", printer_raises(3, 0x00)},
        {"a full run", "NODORLPR", "", {}},
        {"a critical error, failed", "NODORLPR", "", printer_raises(1, 0x24, all_answers)},
    };
    DosBoxSession session;
    for (size_t i = 0; i < cases.size(); ++i) add_stack_run(session, i, cases[i]);
    play(session);
    for (size_t i = 0; i < cases.size(); ++i) expect_stack_margins(session, i, cases[i]);
}

// Ctrl-Break pressed on the host keyboard at the first question: the
// keyboard hook takes the key on the interrupt stack, the break test ends
// the run.
TEST_F(DosPrograms, StacksHoldTwiceTheirUseAtCtrlBreak) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!program_on_path(tool)) GTEST_SKIP() << tool << " (Debian packages xvfb, xdotool) is not installed";
    }
    const StackCase ctrl_break = {"Ctrl-Break", "DORLPRNT", "y", printer_raises(2, kRaiseReadyMarker)};
    DosBoxSession session("svga_s3", Display::xvfb_window);
    add_stack_run(session, 0, ctrl_break);
    session.press_when_ready({"ctrl+Scroll_Lock"});
    play(session);
    expect_stack_margins(session, 0, ctrl_break);
}

// ---- start-up checks ----

std::string video_pattern(int from_cell, int count) {
    std::string text;
    for (int cell = from_cell; cell < from_cell + count; ++cell) text.push_back(static_cast<char>('a' + cell % 26));
    return text;
}

// The messages stand on the page the display shows, here page 1.
TEST_F(DosPrograms, FailedStartUpChecksShowTheirMessageOverTheScreen) {
    DosBoxSession session;
    session.printer_script();
    session.line("VIDEO 3 5 0 0607 0 0 1");
    session.dump("B1");
    session.line("ver set 1 0");
    session.line("DORLPRNT");
    session.dump("A1");
    session.line("ver set 5 0");
    session.line("VIDEO 3 5 0 0607 0 0 1");
    session.dump("B2");
    // The rest of conventional memory: enough for DUMP.COM (226h paragraphs)
    // and short of what NODORLPR.COM needs (241h). It is filled with FFh, so
    // that the failed check cannot lean on memory it never cleared.
    session.line("HOG 238 FF");
    session.line("NODORLPR");
    session.dump("A2");
    play(session);

    const std::string version = "Requires DOS #2.XX/3.XX";
    const std::string memory = "Program too big to fit in memory";
    Snapshot after_version = session.snapshot("A1");
    ASSERT_EQ(after_version.dump.header.page, 1);
    EXPECT_EQ(after_version.row(1), version + video_pattern(static_cast<int>(version.size()), 80 - static_cast<int>(version.size())));
    EXPECT_EQ(after_version.dump.recorder.exit_seen, 2) << "DOS 1 ends a program with INT 20h";
    expect_cursor(after_version, 5, 0, kColourCursor);
    EXPECT_TRUE(after_version.printer_bytes().empty());
    expect_clean_end(session.snapshot("B1"), after_version);

    Snapshot after_memory = session.snapshot("A2");
    EXPECT_EQ(after_memory.row(1), memory + video_pattern(static_cast<int>(memory.size()), 80 - static_cast<int>(memory.size())));
    EXPECT_EQ(after_memory.exit_status(), 1);
    EXPECT_TRUE(after_memory.printer_bytes().empty());
    expect_cursor(after_memory, 5, 0, kColourCursor);
    expect_clean_end(session.snapshot("B2"), after_memory);
}

// Started in a graphics mode (12h, the VGA's 640 by 480), a failed check's
// message would go to text memory that the display does not show: the
// adapter's text mode comes first, as for the dialogue, and the message
// stands at the top left of the cleared screen.
TEST_F(DosPrograms, FailedStartUpChecksInAGraphicsModeAreShownInText) {
    DosBoxSession session;
    session.printer_script();
    session.line("VIDEO 12");
    session.dump("B1");
    session.line("ver set 1 0");
    session.line("DORLPRNT");
    session.dump("A1");
    session.line("ver set 5 0");
    session.line("VIDEO 12");
    session.dump("B2");
    session.line("HOG 238 FF");  // as above: short of what NODORLPR.COM needs
    session.line("NODORLPR");
    session.dump("A2");
    play(session);

    struct Check {
        const char* before;
        const char* after;
        std::string message;
        int exit_status;  // -1: DOS 1, which has none
    };
    for (const Check& c : {Check{"B1", "A1", "Requires DOS #2.XX/3.XX", -1},
                           Check{"B2", "A2", "Program too big to fit in memory", 1}}) {
        SCOPED_TRACE(c.message);
        Snapshot before = session.snapshot(c.before);
        Snapshot after = session.snapshot(c.after);
        ASSERT_EQ(before.dump.header.mode, 0x12);
        EXPECT_EQ(after.dump.header.mode, 3);
        EXPECT_EQ(after.screen(), c.message);
        if (c.exit_status >= 0) {
            EXPECT_EQ(after.exit_status(), c.exit_status);
        }
        EXPECT_TRUE(after.printer_bytes().empty());
        expect_clean_end(before, after);
    }
}

// ---- displays ----

TEST_F(DosPrograms, FortyColumnModeWrapsAndErasesAcrossRows) {
    DosBoxSession session;
    session.line("VIDEO 1");
    RunDumps setter = session.run("S", "DORLPRNT", "abcdefghijk\b\b\b\r");
    RunDumps reset = session.run("N", "NODORLPR");
    play(session);

    RunSnapshots run = snapshots(session, setter);
    EXPECT_EQ(run.after.dump.header.mode, 1);
    EXPECT_EQ(run.after.columns(), 40);
    EXPECT_EQ(run.after.screen(), setter_screen("abcdefgh"));
    EXPECT_EQ(run.after.cells_not_in_attribute(7), 0);
    EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
    expect_cursor(run.after, 4, 0, run.before.dump.header.cursor_shape);
    expect_clean_end(run.before, run.after);
    EXPECT_EQ(session.snapshot(reset.after).screen(), reset_screen());
}

// Cells and the cursor go to the page shown at start, at the offset the
// BIOS itself gives that page.
TEST_F(DosPrograms, RunsOnTheDisplayedPage) {
    DosBoxSession session;
    session.line("VIDEO 3 2 0 0607 0 0 1");
    RunDumps setter = session.run("D", "DORLPRNT", "y\rn\r");
    play(session);

    RunSnapshots run = snapshots(session, setter);
    ASSERT_EQ(run.before.dump.header.page, 1);
    EXPECT_EQ(run.after.dump.header.page, 1);
    EXPECT_EQ(run.after.dump.header.page_offset, 0x1000);
    EXPECT_EQ(run.after.screen(), setter_screen("y", "n"));
    EXPECT_EQ(run.after.cells_not_in_attribute(7), 0);
    expect_cursor(run.after, 6, 0, kColourCursor);
    EXPECT_EQ(hex(run.after.printer_bytes()), kCompactStream);
    expect_clean_end(run.before, run.after);
}

TEST_F(DosPrograms, MonochromeModeSevenWritesToItsOwnTextMemory) {
    DosBoxSession session("hercules");
    session.line("VIDEO 7");
    RunDumps reset = session.run("N", "NODORLPR");
    RunDumps setter = session.run("D", "DORLPRNT", "y\ry\r");
    play(session);

    RunSnapshots run = snapshots(session, reset);
    // The BIOS reports the colour shape in mode 7; the console gives back
    // the monochrome one.
    ASSERT_EQ(run.before.dump.header.cursor_shape, kColourCursor);
    EXPECT_EQ(run.after.dump.header.mode, 7);
    EXPECT_EQ(run.after.dump.header.text_segment, 0xB000);
    EXPECT_EQ(run.after.screen(), reset_screen());
    EXPECT_EQ(run.after.cells_not_in_attribute(7), 0);
    expect_cursor(run.after, 4, 0, 0x0B0C);
    expect_clean_end(run.before, run.after);
    Snapshot after_setter = session.snapshot(setter.after);
    EXPECT_EQ(after_setter.screen(), setter_screen("y", "y"));
    EXPECT_EQ(hex(after_setter.printer_bytes()), kCondensedCompactStream);
}

// The 43 rows of an EGA and the 50 of a VGA with the 8-line font: the clear
// covers every row, so nothing of the old screen stays below the dialogue.
TEST_F(DosPrograms, ScreensOfMoreRowsAreClearedWhole) {
    struct RowsCase {
        const char* machine;
        int rows;
    };
    for (const RowsCase& c : {RowsCase{"ega", 43}, RowsCase{"vgaonly", 50}}) {
        SCOPED_TRACE(c.machine);
        DosBoxSession session(c.machine);
        session.line("VIDEO 3 0 0 0607 0 0 0 12");
        RunDumps setter = session.run("D", "DORLPRNT", "n\r");
        play(session);
        RunSnapshots run = snapshots(session, setter);
        ASSERT_EQ(run.before.rows(), c.rows);
        ASSERT_EQ(run.before.row(c.rows), video_pattern((c.rows - 1) * 80, 80));
        EXPECT_EQ(run.after.rows(), c.rows);
        EXPECT_EQ(run.after.screen(), setter_screen("n"));
        EXPECT_EQ(run.after.cells_not_in_attribute(7), 0);
        expect_cursor(run.after, 4, 0, kColourCursor);
        expect_clean_end(run.before, run.after);
    }
}

// An SVGA's text mode of 132 columns (S3 mode 55h): rows are addressed at
// its width, so the dialogue, the error report and the cursor stand where
// the screen shows them.
TEST_F(DosPrograms, WideTextModeIsAddressedAtItsWidth) {
    DosBoxSession session;
    session.line("VIDEO 55");
    RunDumps setter = session.run("D", "DORLPRNT", "y\rn\r");
    session.line("VIDEO 55");
    RunDumps failed = session.run("N", "NODORLPR", "", printer_fails(1, 0x01));
    play(session);

    RunSnapshots run = snapshots(session, setter);
    ASSERT_EQ(run.before.columns(), 132);
    EXPECT_EQ(run.after.screen(), setter_screen("y", "n"));
    EXPECT_EQ(run.after.cells_not_in_attribute(7), 0);
    expect_cursor(run.after, 6, 0, run.before.dump.header.cursor_shape);
    expect_clean_end(run.before, run.after);

    run = snapshots(session, failed);
    const std::string report = "Error 24  at pgm-ctr: 25";
    EXPECT_EQ(run.after.screen(), screen_text({kResetBanner, "", "", "", report}));
    expect_cursor(run.after, 4, static_cast<int>(report.size()) + 1, run.before.dump.header.cursor_shape);
    EXPECT_EQ(run.after.exit_status(), 24);
}

// On a CGA the retrace wait is on by default in mode 3; CGASNOWCHK turns it
// off. Neither changes what is shown.
TEST_F(DosPrograms, ColourGraphicsAdapterWithAndWithoutRetraceWait) {
    const std::vector<std::string> settings = {"SET CGASNOWCHK=", "SET CGASNOWCHK=F", "SET CGASNOWCHK=Yes"};
    DosBoxSession session("cga");
    std::vector<RunDumps> runs;
    for (size_t i = 0; i < settings.size(); ++i) {
        session.line(settings[i]);
        runs.push_back(session.run("C" + std::to_string(i), "DORLPRNT", "y\ry\r"));
    }
    play(session);
    for (size_t i = 0; i < settings.size(); ++i) {
        SCOPED_TRACE(settings[i]);
        RunSnapshots run = snapshots(session, runs[i]);
        EXPECT_EQ(run.after.screen(), setter_screen("y", "y"));
        EXPECT_EQ(hex(run.after.printer_bytes()), kCondensedCompactStream);
        expect_clean_end(run.before, run.after);
    }
}

// The adapters the video BIOS reports in its other ways: an EGA answers
// INT 10h AH=12h only, a VGA without SVGA AX=1A00h.
TEST_F(DosPrograms, EgaAndPlainVgaAdapters) {
    for (const char* machine : {"ega", "vgaonly"}) {
        SCOPED_TRACE(machine);
        DosBoxSession session(machine);
        RunDumps reset = session.run("N", "NODORLPR");
        RunDumps setter = session.run("D", "DORLPRNT", "y\rn\r");
        play(session);
        EXPECT_EQ(session.snapshot(reset.after).screen(), reset_screen());
        RunSnapshots run = snapshots(session, setter);
        EXPECT_EQ(run.after.screen(), setter_screen("y", "n"));
        EXPECT_EQ(hex(run.after.printer_bytes()), kCompactStream);
        expect_cursor(run.after, 6, 0, kColourCursor);
        expect_clean_end(run.before, run.after);
    }
}

TEST_F(DosPrograms, VgaPaletteIsSetToItsDefault) {
    DosBoxSession session;
    session.line("VIDEO 3 0 0 0607 1 3F");
    RunDumps reset = session.run("N", "NODORLPR");
    play(session);
    const std::vector<uint8_t> standard = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                           0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
    RunSnapshots run = snapshots(session, reset);
    ASSERT_EQ(run.before.dump.palette[1], 0x3F) << "the set-up did not change the palette";
    EXPECT_EQ(std::vector<uint8_t>(run.after.dump.palette, run.after.dump.palette + kDumpPaletteBytes), standard);
    EXPECT_EQ(run.after.screen(), reset_screen());
}

// ---- Ctrl-Break and Ctrl-C, pressed on the host keyboard ----

TEST_F(DosPrograms, CtrlBreakFromTheKeyboardEndsTheRunSilently) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!program_on_path(tool)) GTEST_SKIP() << tool << " (Debian packages xvfb, xdotool) is not installed";
    }
    DosBoxSession session("svga_s3", Display::xvfb_window);
    // The emulator's Ctrl-Break (Pause with Ctrl) at the first question.
    RunDumps first = session.run("Q1", "DORLPRNT", "y", printer_raises(2, kRaiseReadyMarker));
    session.press_when_ready({"ctrl+Pause"});
    // The XT form, Ctrl with Scroll Lock, at the second question.
    RunDumps second = session.run("Q2", "DORLPRNT", "y\ry", printer_raises(2, kRaiseReadyMarker));
    session.press_when_ready({"ctrl+Scroll_Lock"});
    // Ctrl-C is an ordinary key, ignored by the line editor.
    RunDumps ctrl_c = session.run("C", "DORLPRNT", "", printer_raises(2, kRaiseReadyMarker));
    session.press_when_ready({"ctrl+c", "y", "Return", "n", "Return"});
    // Ctrl-Break while the first byte waits at a busy printer, and a key
    // typed after it: the reset sequence is finished, the run ends at the
    // next check point, and the key typed ahead is thrown away.
    RunDumps busy = session.run("P", "NODORLPR", "", printer_raises(1, kRaiseReadyBusy));
    session.press_when_ready({"ctrl+Scroll_Lock", "x"});
    // The same with the answers from standard input: the keys thrown away
    // are the keyboard's, and the answers left unread.
    session.put_file("YES.TXT", "y\r\ny\r\n");
    RunDumps redirected = session.run("R", "DORLPRNT < YES.TXT", "", printer_raises(1, kRaiseReadyBusy));
    session.press_when_ready({"ctrl+Scroll_Lock", "x"});
    play(session);

    RunSnapshots run = snapshots(session, first);
    EXPECT_EQ(run.after.screen(), setter_screen("y"));
    expect_cursor(run.after, 3, static_cast<int>(answer_row(kFirstQuestion, "y").size()), kColourCursor);
    EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
    EXPECT_EQ(run.after.exit_status(), 0);
    expect_clean_end(run.before, run.after);

    run = snapshots(session, second);
    EXPECT_EQ(run.after.screen(), setter_screen("y", "y"));
    expect_cursor(run.after, 5, static_cast<int>(answer_row(kSecondQuestion, "y").size()), kColourCursor);
    EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
    EXPECT_EQ(run.after.exit_status(), 0);
    expect_clean_end(run.before, run.after);

    run = snapshots(session, ctrl_c);
    EXPECT_EQ(run.after.screen(), setter_screen("y", "n"));
    EXPECT_EQ(hex(run.after.printer_bytes()), kCompactStream);
    expect_clean_end(run.before, run.after);

    run = snapshots(session, busy);
    EXPECT_EQ(run.after.screen(), kResetBanner);
    EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
    EXPECT_EQ(run.after.exit_status(), 0);
    expect_clean_end(run.before, run.after);

    // The prompt is written without a check point; the key wait that
    // follows it is the next one.
    run = snapshots(session, redirected);
    EXPECT_EQ(run.after.screen(), setter_screen(""));
    EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
    EXPECT_EQ(run.after.exit_status(), 0);
    expect_clean_end(run.before, run.after);
}

// Ctrl-Break while the answers are NUL bytes, which are skipped: a large
// file of them (or a device that gives nothing else) never gives a key, and
// the break is seen all the same, at the first question, with nothing
// typed and no line end.
TEST_F(DosPrograms, CtrlBreakIsSeenWhileNulBytesAreSkipped) {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!program_on_path(tool)) GTEST_SKIP() << tool << " (Debian packages xvfb, xdotool) is not installed";
    }
    constexpr size_t kNulBytes = 4 << 20;  // seconds of reading for the emulator, long after the key comes
    DosBoxSession session("svga_s3", Display::xvfb_window);
    session.put_file("NULS.BIN", std::string(kNulBytes, '\0'));
    RunDumps run_dumps = session.run("N", "DORLPRNT < NULS.BIN", "", printer_raises(2, kRaiseReadyMarker));
    session.press_when_ready({"ctrl+Scroll_Lock"});
    play(session);

    RunSnapshots run = snapshots(session, run_dumps);
    EXPECT_EQ(run.after.screen(), setter_screen(""));
    expect_cursor(run.after, 3, static_cast<int>(kFirstQuestion.size()) + 1, kColourCursor);  // after "? "
    EXPECT_EQ(hex(run.after.printer_bytes()), kResetStream);
    EXPECT_EQ(run.after.exit_status(), 0);
    expect_clean_end(run.before, run.after);
}

// ---- the BEL tone ----

// The tone of 144 ticks at divisor 2048 lasts about a quarter of a second:
// four or five ticks of the BIOS clock, which keeps its own rate meanwhile.
TEST_F(DosPlatform, ToneEndsByItselfAndGivesTheTimerBack) {
    DosBoxSession session;
    RunDumps tone = session.run("T", "TONE");
    play(session);
    RunSnapshots run = snapshots(session, tone);
    EXPECT_GE(run.after.exit_status(), 4);
    EXPECT_LE(run.after.exit_status(), 6);
    std::string differing;
    EXPECT_TRUE(run.before.same_vectors(run.after, &differing)) << "vectors changed: " << differing;
}

}  // namespace
