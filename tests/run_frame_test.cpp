/*
 * Checks a program run from start to end on a simulated PC: the startup checks, the normal end,
 * the error report and the reaction to a break. The tests hand small main flows to the simulator
 * and read back exit status, screen, cursor and a log whose order shows what is set up and given
 * back. These main flows capture nothing, so values pass in and out through static or
 * namespace-level variables.
 */
#include "common/console.h"
#include "common/printer_channel.h"
#include "common/run_frame.h"
#include "common/test_access.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

bool main_flow_ran;

struct CheckCase {
    const char* name;
    uint8_t dos_major;
    bool memory_sufficient;
    const char* message;  // nullptr: the checks pass
};

// googletest finds this by the argument's type, and PrintToStringParamName turns the output into
// the test's name, so each case name must be unique and made of letters, digits or underscores.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class StartupChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(StartupChecks, FirstFailingCheckShowsItsMessageAndEnds) {
    const CheckCase& c = GetParam();
    SimMachine machine;
    machine.dos_major = c.dos_major;
    machine.memory_sufficient = c.memory_sufficient;
    machine.cursor_row = 12;  // the message is written before the screen state is noted
    // The flag outlives a case; left set by an earlier passing one, it would make a failing check
    // look as if the main flow had run.
    main_flow_ran = false;
    SimResult result = sim_run(machine, [] { main_flow_ran = true; });
    if (c.message == nullptr) {
        EXPECT_TRUE(main_flow_ran);
        EXPECT_EQ(result.exit_status, 0);
        return;
    }
    EXPECT_FALSE(main_flow_ran);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.screen_text(), c.message);
    // A failed check ends the run before the timer and the palette are touched: only the handlers
    // were installed, so only they are given back.
    EXPECT_EQ(result.log, (std::vector<std::string>{"install handlers", "restore handlers"}));
    EXPECT_EQ(result.cursor_row, 12);  // neither moved nor shown
    EXPECT_EQ(result.cursor_shape_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, StartupChecks,
    testing::Values(CheckCase{"Dos1", 1, true, "Requires DOS #2.XX/3.XX"},
                    CheckCase{"Dos1AndNoMemoryShowsTheVersionMessage", 1, false, "Requires DOS #2.XX/3.XX"},
                    CheckCase{"NoMemory", 5, false, "Program too big to fit in memory"},
                    CheckCase{"Dos2Passes", 2, true, nullptr}, CheckCase{"Dos10Passes", 10, true, nullptr}),
    testing::PrintToStringParamName());

// The message stands at the top left of the page the display shows, in the
// text memory of its mode, and nowhere else.
TEST(StartupChecks, MessageGoesToThePageShown) {
    struct PageCase {
        uint8_t mode;
        uint8_t page;
        uint32_t address;  // in text memory, from B000:0000
    };
    // Mode 7 text starts at B000:0000 and colour text at B800:0000, 0x8000 further on. A page
    // takes 4096 bytes in 80 columns and 2048 in 40, so page 1 of mode 3 and page 2 of mode 1 both
    // start at 0x9000.
    for (const PageCase& c : {PageCase{7, 0, 0x0000}, PageCase{3, 1, 0x8000 + 4096}, PageCase{1, 2, 0x8000 + 2 * 2048}}) {
        SimMachine machine;
        machine.mode = c.mode;
        machine.page = c.page;
        machine.dos_major = 1;
        SimResult result = sim_run(machine, [] {});
        EXPECT_EQ(result.screen_text(), "Requires DOS #2.XX/3.XX") << "mode " << int{c.mode};
        // The message has a single capital R, so a count of 1 means that it was written in one
        // place only.
        EXPECT_EQ(std::count_if(result.text_memory.begin(), result.text_memory.end(), [](uint8_t b) { return b == 'R'; }),
                  1);
        EXPECT_EQ(result.text_memory[c.address], 'R') << "mode " << int{c.mode};
    }
}

TEST(NormalEnd, GivesBackEverythingInOrderAndLeavesTheCursorAfterTheOutput) {
    SimMachine machine;
    machine.cursor_shape = 0x0E0F;
    SimResult result = sim_run(machine, [] {
        begin_step();
        console_show_text(text("abc"));
    });
    EXPECT_EQ(result.exit_status, 0);
    // The end gives back in order: printer and tone are finished first, the palette is set again,
    // then the timer is removed and the handlers are restored last.
    EXPECT_EQ(result.log, (std::vector<std::string>{"install handlers", "install timer", "default palette",
                                                    "printer finish", "tone finish", "default palette",
                                                    "remove timer", "restore handlers"}));
    EXPECT_EQ(result.cursor_row, 0);
    EXPECT_EQ(result.cursor_column, 3);
    EXPECT_EQ(result.cursor_shape, 0x0E0F);
}

TEST(NormalEnd, PaletteOnlyOnEgaAndVga) {
    for (DisplayClass display : {DisplayClass::mda, DisplayClass::cga, DisplayClass::mcga, DisplayClass::ega,
                                 DisplayClass::vga}) {
        SimMachine machine;
        machine.display = display;
        SimResult result = sim_run(machine, [] {});
        bool owned = display == DisplayClass::ega || display == DisplayClass::vga;
        EXPECT_EQ(std::count(result.log.begin(), result.log.end(), "default palette"), owned ? 2 : 0);
    }
}

TEST(NormalEnd, SetsTheNotedModeAgainWhenItChanged) {
    // The machine starts in mode 3, so the end must set 3 again here; the second run stays in that
    // mode and must not log a mode setting.
    SimResult changed = sim_run(SimMachine{}, [] { video_set_mode(1); });
    EXPECT_EQ(std::count(changed.log.begin(), changed.log.end(), "set mode 3"), 1);
    EXPECT_EQ(changed.mode, 3);
    SimResult same = sim_run(SimMachine{}, [] {});
    EXPECT_EQ(std::count_if(same.log.begin(), same.log.end(),
                            [](const std::string& line) { return line.rfind("set mode", 0) == 0; }),
              0);
}

// A port that fails only when it is given back (a spooler command that
// fails after taking the bytes) shows the error report for the last byte
// sent, below what was shown, and ends with its error; a run that ends
// with an error report of its own keeps that one alone. The port is given
// back once either way, and the normal end is entered once.
TEST(NormalEnd, APortThatFailsAtTheEndShowsItsErrorReport) {
    struct FinishCase {
        const char* name;
        uint8_t finish_status;
        bool error_end;
        int exit_status;
        std::string screen;
    };
    // Position 7 is that of the second printer_send, not the first one's 5. In the last case the
    // main flow's own error 27 at position 3 stands, and the I/O error met while giving back the
    // port is not reported.
    const FinishCase cases[] = {
        {"accepted", kPrinterAccepted, false, 0, "x"},
        {"io error", kPrinterIoError, false, 57, "x\nError 57  at pgm-ctr: 7"},
        {"time-out", kPrinterTimeOut, false, 24, "x\nError 24  at pgm-ctr: 7"},
        {"after an error report", kPrinterIoError, true, 27, "x\nError 27  at pgm-ctr: 3"},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimMachine machine;
        machine.printer_finish_status = c.finish_status;
        static bool error_end;
        error_end = c.error_end;
        SimResult result = sim_run(machine, [] {
            begin_step();
            console_clear_screen();
            console_show_text(text("x"));
            printer_send(text("a"), ProgramPosition{5});
            printer_send(text("b"), ProgramPosition{7});
            if (error_end) raise_run_time_error(RunTimeError::printer_out_of_paper, ProgramPosition{3});
        });
        EXPECT_EQ(result.exit_status, c.exit_status);
        EXPECT_EQ(result.screen_text(), c.screen);
        EXPECT_EQ(std::count(result.log.begin(), result.log.end(), "printer finish"), 1);
        EXPECT_EQ(normal_end_entries(), 1);
        EXPECT_EQ(result.log.back(), "restore handlers");
    }
}

TEST(ErrorReport, FollowsALineEndEvenAtTheStartOfALine) {
    SimResult result = sim_run(SimMachine{}, [] {
        console_clear_screen();
        console_show_text(text("x"));
        console_line_end();
        raise_run_time_error(RunTimeError::printer_io_error, ProgramPosition{0});
    });
    // The line end after x already put the cursor at the start of row 2; the report adds its own,
    // so an empty row stands between.
    EXPECT_EQ(result.screen_text(), "x\n\nError 57  at pgm-ctr: 0");
    EXPECT_EQ(result.exit_status, 57);
    EXPECT_EQ(result.cursor_row, 2);  // no line end after the report
    // The report has 23 visible characters and a blank after the last number, which makes 24
    // columns.
    EXPECT_EQ(result.cursor_column, 24);
}

// Row `row` (from 1) of the colour page full of `character`, as an earlier
// program could have left it: the report's blanks must be written to show.
void fill_text_memory_row(int row, uint8_t character) {
    for (int column = 0; column < 80; ++column) {
        // Each cell takes two bytes, character and attribute, so row 2 starts at offset 2 * 80 =
        // 160.
        video_store_cell(kColourTextSegment, static_cast<uint16_t>(2 * ((row - 1) * 80 + column)), character,
                         kNormalAttribute);
    }
}

TEST(ErrorReport, WritesTheBlanksOfItsNumberFields) {
    SimResult result = sim_run(SimMachine{}, [] {
        fill_text_memory_row(2, '#');
        raise_run_time_error(RunTimeError::printer_io_error, ProgramPosition{0});
    });
    // The report covers 24 columns, its blanks included, and the other 56 keep their #. The screen
    // is not cleared beforehand, since that would remove the marks.
    EXPECT_EQ(result.row_text(2), "Error 57  at pgm-ctr: 0 " + std::string(56, '#'));
    EXPECT_EQ(result.cursor_column, 24);
}

TEST(ErrorReport, FaultsBecomeRunTimeErrors) {
    struct FaultCase {
        Fault fault;
        uint8_t dos_error_code;
        int error;
    };
    // A critical error's number is 150 plus the DOS code, so 0 gives 150 and 12 gives 162; the
    // higher code 40 stays at 162.
    const FaultCase cases[] = {
        {Fault::division, 0, 11},
        {Fault::overflow, 0, 6},
        {Fault::critical_error, 0, 150},   // write-protected disk
        {Fault::critical_error, 12, 162},  // general failure
        {Fault::critical_error, 40, 162},  // a code past the known ones
    };
    for (const FaultCase& c : cases) {
        static FaultCase raised;
        raised = c;
        SimResult result = sim_run(SimMachine{}, [] {
            console_clear_screen();
            sim_fault(raised.fault, raised.dos_error_code);
        });
        EXPECT_EQ(result.screen_text(), "\nError " + std::to_string(c.error) + "  at pgm-ctr: 0");
        EXPECT_EQ(result.exit_status, c.error);
    }
}

TEST(BreakTest, DiscardsTypedAheadAndEndsSilently) {
    SimMachine machine;
    machine.keys = keys("abc");
    machine.breaks.at_check_point = 2;  // the begin step's test is the first
    SimResult result = sim_run(machine, [] {
        begin_step();
        // The second check point falls in this call, and the run ends there before anything is
        // written.
        console_show_text(text("never shown"));
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.screen_text(), "");
    EXPECT_EQ(result.keys_left, 0);
    EXPECT_EQ(result.log.back(), "restore handlers");
}

TEST(BreakTest, BreakDuringStartupIsDroppedByTheBeginStep) {
    SimMachine machine;
    machine.breaks.during_startup = true;
    SimResult result = sim_run(machine, [] {
        // The break is already pending here and is cleared; left standing, it would end the
        // program at a later check point, before the text appears.
        begin_step();
        console_show_text(text("shown"));
    });
    EXPECT_EQ(result.screen_text(), "shown");
}

TEST(BreakTest, CtrlCIsAnOrdinaryKey) {
    SimMachine machine;
    machine.keys = keys("\x03\x03");
    SimResult result = sim_run(machine, [] {
        begin_step();
        console_show_text(text("a"));
        console_show_text(text("b"));
    });
    EXPECT_EQ(result.screen_text(), "ab");
    // Both Ctrl-C keys are still queued: showing text neither reads them nor takes them for a
    // break.
    EXPECT_EQ(result.keys_left, 2);
}

}  // namespace
