// DORLPRNT.COM and NODORLPR.COM on a real DOS and BIOS: DOSBox. Each test
// plays one DOSBox session of helper and program runs and compares what
// DUMP.COM saw after each run: the screen, its attributes and cursor, the
// bytes offered to INT 17h, the exit status and the interrupt vectors.
#include "tests/dos/dosbox_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSetterBanner = "DORL PRINT v1.0 - 01-31-88 - Zorvane";
const std::string kFirstPrompt = "Do you really want DORL print? ";
const std::string kSecondPrompt = "Do you want CONDENSED DORL print? ";
const std::string kResetBanner = "No DORL PRINT v1.0 - 01/31/88 - Zorvane";
const std::string kConfirmation = "Your printer has been initialized.";

const std::vector<uint8_t> kResetOnly = {0x1B, 0x40};
const std::vector<uint8_t> kResetCompact = {0x1B, 0x40, 0x1B, 0x53, 0x00, 0x1B, 0x33, 0x14};
const std::vector<uint8_t> kResetCondensedCompact = {0x1B, 0x40, 0x0F, 0x1B, 0x53, 0x00, 0x1B, 0x33, 0x14};

constexpr uint16_t kColourCursor = 0x0607;

std::string lines(const std::vector<std::string>& rows) {
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? "\n" : "") + rows[i];
    return text;
}

std::string nodorlprint_screen() { return lines({kResetBanner, "", "", kConfirmation}); }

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

// ---- dorlprint: the three streams and the dialogue ----

struct DialogueCase {
    const char* typed;
    std::vector<uint8_t> bytes;
    std::vector<std::string> screen;
    int cursor_row;  // BIOS row, from 0
};

TEST(DosPrograms, DorlprintSendsTheStreamItsAnswersChoose) {
    const std::vector<DialogueCase> cases = {
        {"y\ry\r", kResetCondensedCompact, {kSetterBanner, "", "", kFirstPrompt + "y", "", kSecondPrompt + "y"}, 6},
        {"Y\rn\r", kResetCompact, {kSetterBanner, "", "", kFirstPrompt + "Y", "", kSecondPrompt + "n"}, 6},
        {"Y\r\r", kResetCompact, {kSetterBanner, "", "", kFirstPrompt + "Y", "", kSecondPrompt.substr(0, 33)}, 6},
        {"n\r", kResetOnly, {kSetterBanner, "", "", kFirstPrompt + "n"}, 4},
    };
    DosBoxSession session;
    for (size_t i = 0; i < cases.size(); ++i) {
        session.printer_script();
        session.dump("B" + std::to_string(i));
        session.type_ahead(cases[i].typed);
        session.line("DORLPRNT");
        session.dump("A" + std::to_string(i));
    }
    play(session);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(std::string(cases[i].typed)));
        Snapshot before = session.snapshot("B" + std::to_string(i));
        Snapshot after = session.snapshot("A" + std::to_string(i));
        EXPECT_EQ(after.printer_bytes(), cases[i].bytes);
        EXPECT_EQ(after.screen(), lines(cases[i].screen));
        EXPECT_EQ(after.cells_not_in_attribute(7), 0);
        expect_cursor(after, cases[i].cursor_row, 0, kColourCursor);
        EXPECT_EQ(after.exit_status(), 0);
        expect_clean_end(before, after);
    }
}

struct AnswerCase {
    const char* typed;  // before Enter
    const char* echo;   // what stays on the screen after "? "
    bool yes;
};

TEST(DosPrograms, AnswerRules) {
    const std::vector<AnswerCase> cases = {
        {"y", "y", true},
        {"  Y", "  Y", true},
        {"Y ", "Y", false},
        {"Y,N", "Y,N", true},
        {",Y", ",Y", false},
        {"\"Y\"", "\"Y\"", true},
        {"\"y", "\"y", true},
        {"yes", "yes", false},
        {"YES", "YES", false},
        {"", "", false},
        {"Y\by", "y", true},
        {"x\x01Y", "Y", true},          // Left arrow erases like Backspace
        {"abc\x1bY", "Y", true},         // Esc erases the whole line
        {"\x03Y\t", "Y", true},          // Ctrl-C and Tab are ignored keys
        {"\b\x01\x1bn", "n", false},     // erase keys on an empty line do nothing
    };
    DosBoxSession session;
    for (size_t i = 0; i < cases.size(); ++i) {
        session.printer_script();
        session.type_ahead(std::string(cases[i].typed) + "\r" + (cases[i].yes ? "\r" : ""));
        session.line("DORLPRNT");
        session.dump("A" + std::to_string(i));
    }
    play(session);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(std::string(cases[i].typed)));
        Snapshot after = session.snapshot("A" + std::to_string(i));
        EXPECT_EQ(after.row(4), kFirstPrompt.substr(0, 30) + (*cases[i].echo ? " " : "") + cases[i].echo);
        EXPECT_EQ(after.printer_bytes(), cases[i].yes ? kResetCompact : kResetOnly);
        EXPECT_EQ(after.exit_status(), 0);
        EXPECT_EQ(after.dump.header.keys_waiting, 0);
    }
}

// ---- nodorlprint, and both programs twice in a row ----

TEST(DosPrograms, BothProgramsTwiceInARowGiveTheSameResult) {
    DosBoxSession session;
    session.printer_script();
    session.dump("B");
    for (const char* run : {"N1", "N2"}) {
        session.printer_script();
        session.line("NODORLPR");
        session.dump(run);
    }
    session.printer_script();
    session.type_ahead("y\ry\r");
    session.line("DORLPRNT");
    session.dump("D1");
    session.printer_script();
    session.type_ahead("y\rn\r");
    session.line("DORLPRNT");
    session.dump("D2");
    play(session);

    Snapshot before = session.snapshot("B");
    for (const char* run : {"N1", "N2"}) {
        SCOPED_TRACE(run);
        Snapshot after = session.snapshot(run);
        EXPECT_EQ(after.screen(), nodorlprint_screen());
        EXPECT_EQ(after.printer_bytes(), kResetOnly);
        expect_cursor(after, 4, 0, kColourCursor);
        EXPECT_EQ(after.exit_status(), 0);
        expect_clean_end(before, after);
    }
    EXPECT_EQ(session.snapshot("D1").printer_bytes(), kResetCondensedCompact);
    EXPECT_EQ(session.snapshot("D2").printer_bytes(), kResetCompact);
    expect_clean_end(before, session.snapshot("D2"));
}

// ---- printer errors ----

struct PrinterCase {
    const char* program;
    const char* typed;
    int fail_at;
    int status;
    const char* report;  // empty: the byte counts as accepted
};

TEST(DosPrograms, PrinterStatusDecidesTheErrorAndItsPosition) {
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
    session.printer_script();
    session.dump("B");
    for (size_t i = 0; i < cases.size(); ++i) {
        session.printer_script(cases[i].fail_at, cases[i].status);
        if (*cases[i].typed) session.type_ahead(cases[i].typed);
        session.line(cases[i].program);
        session.dump("A" + std::to_string(i));
    }
    play(session);
    Snapshot before = session.snapshot("B");
    for (size_t i = 0; i < cases.size(); ++i) {
        const PrinterCase& c = cases[i];
        SCOPED_TRACE(std::string(c.program) + " byte " + std::to_string(c.fail_at) + " status " +
                     std::to_string(c.status));
        Snapshot after = session.snapshot("A" + std::to_string(i));
        std::string report = c.report;
        bool setter = std::string(c.program) == "DORLPRNT";
        std::vector<std::string> rows = setter ? std::vector<std::string>{kSetterBanner, "", "", kFirstPrompt + "y", "",
                                                                          kSecondPrompt + c.typed[2]}
                                               : std::vector<std::string>{kResetBanner, "", ""};
        if (report.empty()) {
            EXPECT_EQ(after.screen(), nodorlprint_screen());
            EXPECT_EQ(after.exit_status(), 0);
            EXPECT_EQ(after.printer_bytes(), kResetOnly);
        } else {
            rows.push_back("");
            rows.push_back(report);
            EXPECT_EQ(after.screen(), lines(rows));
            // The report ends in a blank, after which the cursor stands.
            expect_cursor(after, static_cast<int>(rows.size()) - 1, static_cast<int>(report.size()) + 1, kColourCursor);
            EXPECT_EQ(after.exit_status(), std::stoi(report.substr(6, 2)));
            EXPECT_EQ(after.dump.recorder.offered, c.fail_at) << "bytes after the refused one were offered";
        }
        expect_clean_end(before, after);
    }
}

// Without the recorder the emulator's own BIOS answers, and it reports a
// time-out for every byte.
TEST(DosPrograms, EmulatorBiosPrinterTimesOut) {
    DosBoxSession session;
    session.line("NODORLPR");
    session.line("IF ERRORLEVEL 25 GOTO end");
    session.line("IF NOT ERRORLEVEL 24 GOTO end");
    session.dump("A");
    session.line(":end");
    play(session);
    Snapshot after = session.snapshot("A");
    EXPECT_EQ(after.screen(), lines({kResetBanner, "", "", "", "Error 24  at pgm-ctr: 25"}));
}

// ---- the handlers the emulator never calls, raised while a byte waits ----

struct RaiseCase {
    int vector;
    const char* report;  // empty: the run goes on to its normal end
    int exit_status;
    int offered;
};

TEST(DosPrograms, HandlersAnswerInterruptsRaisedDuringARun) {
    const std::vector<RaiseCase> cases = {
        {0x00, "Error 11  at pgm-ctr: 0", 11, 1},
        {0x04, "Error 6  at pgm-ctr: 0", 6, 1},
        {0x1B, "", 0, 2},
        {0x23, "", 0, 2},
        // A critical error fails the DOS call and becomes run-time error
        // 150 + code (2, drive not ready) at the next check point.
        {0x24, "Error 152  at pgm-ctr: 0", 152, 1},
    };
    DosBoxSession session;
    session.printer_script();
    session.dump("B");
    for (size_t i = 0; i < cases.size(); ++i) {
        session.printer_script(0, 0, 1, cases[i].vector);
        session.line("NODORLPR");
        session.dump("A" + std::to_string(i));
    }
    play(session);
    Snapshot before = session.snapshot("B");
    for (size_t i = 0; i < cases.size(); ++i) {
        const RaiseCase& c = cases[i];
        SCOPED_TRACE("INT " + std::to_string(c.vector));
        Snapshot after = session.snapshot("A" + std::to_string(i));
        std::string report = c.report;
        EXPECT_EQ(after.screen(), report.empty() ? nodorlprint_screen() : lines({kResetBanner, "", "", "", report}));
        EXPECT_EQ(after.exit_status(), c.exit_status);
        EXPECT_EQ(after.dump.recorder.offered, c.offered);
        if (c.vector == 0x24) {
            EXPECT_EQ(after.dump.recorder.raise_answer, 3) << "critical error not failed";
        }
        if (report.empty()) {
            EXPECT_EQ(after.dump.recorder.raise_returned, 1);
        }
        expect_clean_end(before, after);
    }
}

// ---- start-up checks ----

std::string video_pattern(int from_cell, int count) {
    std::string text;
    for (int cell = from_cell; cell < from_cell + count; ++cell) text.push_back(static_cast<char>('a' + cell % 26));
    return text;
}

TEST(DosPrograms, FailedStartUpChecksShowTheirMessageOverTheScreen) {
    DosBoxSession session;
    session.printer_script();
    session.line("VIDEO 3 5 0");
    session.dump("B1");
    session.line("ver set 1 0");
    session.line("DORLPRNT");
    session.dump("A1");
    session.line("ver set 5 0");
    session.line("VIDEO 3 5 0");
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

// ---- displays ----

TEST(DosPrograms, FortyColumnModeWrapsAndErasesAcrossRows) {
    DosBoxSession session;
    session.printer_script();
    session.line("VIDEO 1");
    session.dump("B");
    session.type_ahead("abcdefghijk\b\b\b\r");
    session.line("DORLPRNT");
    session.dump("A");
    session.printer_script();
    session.line("NODORLPR");
    session.dump("N");
    play(session);

    Snapshot after = session.snapshot("A");
    EXPECT_EQ(after.dump.header.mode, 1);
    EXPECT_EQ(after.columns(), 40);
    EXPECT_EQ(after.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "abcdefgh"}));
    EXPECT_EQ(after.cells_not_in_attribute(7), 0);
    EXPECT_EQ(after.printer_bytes(), kResetOnly);
    expect_cursor(after, 4, 0, session.snapshot("B").dump.header.cursor_shape);
    expect_clean_end(session.snapshot("B"), after);
    EXPECT_EQ(session.snapshot("N").screen(), nodorlprint_screen());
}

// Cells and the cursor go to the page shown at start, at the offset the
// BIOS itself gives that page.
TEST(DosPrograms, RunsOnTheDisplayedPage) {
    DosBoxSession session;
    session.printer_script();
    session.line("VIDEO 3 2 0 0607 0 0 1");
    session.dump("B");
    session.type_ahead("y\rn\r");
    session.line("DORLPRNT");
    session.dump("D");
    play(session);

    Snapshot before = session.snapshot("B");
    Snapshot after = session.snapshot("D");
    ASSERT_EQ(before.dump.header.page, 1);
    EXPECT_EQ(after.dump.header.page, 1);
    EXPECT_EQ(after.dump.header.page_offset, 0x1000);
    EXPECT_EQ(after.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "y", "", kSecondPrompt + "n"}));
    EXPECT_EQ(after.cells_not_in_attribute(7), 0);
    expect_cursor(after, 6, 0, kColourCursor);
    EXPECT_EQ(after.printer_bytes(), kResetCompact);
    expect_clean_end(before, after);
}

TEST(DosPrograms, MonochromeModeSevenWritesToItsOwnTextMemory) {
    DosBoxSession session("hercules");
    session.printer_script();
    session.line("VIDEO 7");
    session.dump("B");
    session.line("NODORLPR");
    session.dump("N");
    session.printer_script();
    session.type_ahead("y\ry\r");
    session.line("DORLPRNT");
    session.dump("D");
    play(session);

    Snapshot before = session.snapshot("B");
    Snapshot after = session.snapshot("N");
    // The BIOS reports the colour shape in mode 7; the console gives back
    // the monochrome one.
    ASSERT_EQ(before.dump.header.cursor_shape, kColourCursor);
    EXPECT_EQ(after.dump.header.mode, 7);
    EXPECT_EQ(after.dump.header.text_segment, 0xB000);
    EXPECT_EQ(after.screen(), nodorlprint_screen());
    EXPECT_EQ(after.cells_not_in_attribute(7), 0);
    expect_cursor(after, 4, 0, 0x0B0C);
    expect_clean_end(before, after);
    Snapshot setter = session.snapshot("D");
    EXPECT_EQ(setter.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "y", "", kSecondPrompt + "y"}));
    EXPECT_EQ(setter.printer_bytes(), kResetCondensedCompact);
}

// On a CGA the retrace wait is on by default in mode 3; CGASNOWCHK turns it
// off. Neither changes what is shown.
TEST(DosPrograms, ColourGraphicsAdapterWithAndWithoutRetraceWait) {
    DosBoxSession session("cga");
    session.printer_script();
    session.dump("B");
    for (const char* setting : {"SET CGASNOWCHK=", "SET CGASNOWCHK=F", "SET CGASNOWCHK=Yes"}) {
        session.line(setting);
        session.printer_script();
        session.type_ahead("y\ry\r");
        session.line("DORLPRNT");
        session.dump(std::string("D") + setting[15]);
    }
    play(session);
    Snapshot before = session.snapshot("B");
    for (char setting : {'\0', 'F', 'Y'}) {
        SCOPED_TRACE(std::string("CGASNOWCHK=") + setting);
        Snapshot after = session.snapshot(std::string("D") + (setting ? std::string(1, setting) : std::string()));
        EXPECT_EQ(after.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "y", "", kSecondPrompt + "y"}));
        EXPECT_EQ(after.printer_bytes(), kResetCondensedCompact);
        expect_clean_end(before, after);
    }
}

// The adapters the video BIOS reports in its other ways: an EGA answers
// INT 10h AH=12h only, a VGA without SVGA AX=1A00h.
TEST(DosPrograms, EgaAndPlainVgaAdapters) {
    for (const char* machine : {"ega", "vgaonly"}) {
        SCOPED_TRACE(machine);
        DosBoxSession session(machine);
        session.printer_script();
        session.dump("B");
        session.line("NODORLPR");
        session.dump("N");
        session.printer_script();
        session.type_ahead("y\rn\r");
        session.line("DORLPRNT");
        session.dump("D");
        play(session);
        Snapshot before = session.snapshot("B");
        EXPECT_EQ(session.snapshot("N").screen(), nodorlprint_screen());
        Snapshot setter = session.snapshot("D");
        EXPECT_EQ(setter.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "y", "", kSecondPrompt + "n"}));
        EXPECT_EQ(setter.printer_bytes(), kResetCompact);
        expect_cursor(setter, 6, 0, kColourCursor);
        expect_clean_end(before, setter);
    }
}

TEST(DosPrograms, VgaPaletteIsSetToItsDefault) {
    DosBoxSession session;
    session.printer_script();
    session.line("VIDEO 3 0 0 0607 1 3F");
    session.dump("B");
    session.line("NODORLPR");
    session.dump("A");
    play(session);
    const std::vector<uint8_t> standard = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                           0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
    Snapshot before = session.snapshot("B");
    Snapshot after = session.snapshot("A");
    ASSERT_EQ(before.dump.palette[1], 0x3F) << "the set-up did not change the palette";
    EXPECT_EQ(std::vector<uint8_t>(after.dump.palette, after.dump.palette + kDumpPaletteBytes), standard);
    EXPECT_EQ(after.screen(), nodorlprint_screen());
}

// ---- Ctrl-Break and Ctrl-C, pressed on the host keyboard ----

TEST(DosPrograms, CtrlBreakFromTheKeyboardEndsTheRunSilently) {
    DosBoxSession session("svga_s3", Display::xvfb_window);
    session.printer_script();
    session.dump("B");
    // The emulator's Ctrl-Break (Pause with Ctrl) at the first question.
    session.printer_script(0, 0, 2, kRaiseReadyMarker);
    session.type_ahead("y");
    session.line("DORLPRNT");
    session.dump("Q1");
    session.press_when_ready({"ctrl+Pause"});
    // The XT form, Ctrl with Scroll Lock, at the second question.
    session.printer_script(0, 0, 2, kRaiseReadyMarker);
    session.type_ahead("y\ry");
    session.line("DORLPRNT");
    session.dump("Q2");
    session.press_when_ready({"ctrl+Scroll_Lock"});
    // Ctrl-C is an ordinary key, ignored by the line editor.
    session.printer_script(0, 0, 2, kRaiseReadyMarker);
    session.line("DORLPRNT");
    session.dump("C");
    session.press_when_ready({"ctrl+c", "y", "Return", "n", "Return"});
    // Ctrl-Break while the first byte waits at a busy printer, and a key
    // typed after it: the byte is finished, the next is not sent, and the
    // key typed ahead is thrown away.
    session.printer_script(0, 0, 1, kRaiseReadyBusy);
    session.line("NODORLPR");
    session.dump("P");
    session.press_when_ready({"ctrl+Scroll_Lock", "x"});
    play(session);

    Snapshot before = session.snapshot("B");
    Snapshot first = session.snapshot("Q1");
    EXPECT_EQ(first.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "y"}));
    expect_cursor(first, 3, static_cast<int>(kFirstPrompt.size()) + 1, kColourCursor);
    EXPECT_EQ(first.printer_bytes(), kResetOnly);
    EXPECT_EQ(first.exit_status(), 0);
    expect_clean_end(before, first);

    Snapshot second = session.snapshot("Q2");
    EXPECT_EQ(second.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "y", "", kSecondPrompt + "y"}));
    expect_cursor(second, 5, static_cast<int>(kSecondPrompt.size()) + 1, kColourCursor);
    EXPECT_EQ(second.printer_bytes(), kResetOnly);
    EXPECT_EQ(second.exit_status(), 0);
    expect_clean_end(before, second);

    Snapshot ctrl_c = session.snapshot("C");
    EXPECT_EQ(ctrl_c.screen(), lines({kSetterBanner, "", "", kFirstPrompt + "y", "", kSecondPrompt + "n"}));
    EXPECT_EQ(ctrl_c.printer_bytes(), kResetCompact);
    expect_clean_end(before, ctrl_c);

    Snapshot busy = session.snapshot("P");
    EXPECT_EQ(busy.screen(), kResetBanner);
    EXPECT_EQ(busy.printer_bytes(), std::vector<uint8_t>{0x1B});
    EXPECT_EQ(busy.exit_status(), 0);
    expect_clean_end(before, busy);
}

// ---- the BEL tone ----

// The tone of 144 ticks at divisor 2048 lasts about a quarter of a second:
// four or five ticks of the BIOS clock, which keeps its own rate meanwhile.
TEST(DosPlatform, ToneEndsByItselfAndGivesTheTimerBack) {
    DosBoxSession session;
    session.printer_script();
    session.dump("B");
    session.line("TONE");
    session.dump("A");
    play(session);
    Snapshot after = session.snapshot("A");
    EXPECT_GE(after.exit_status(), 4);
    EXPECT_LE(after.exit_status(), 6);
    std::string differing;
    EXPECT_TRUE(session.snapshot("B").same_vectors(after, &differing)) << "vectors changed: " << differing;
}

}  // namespace
