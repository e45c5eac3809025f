/*
 * Runs the complete main flows of dorlprint and nodorlprint on a simulated machine and compares
 * what the user and the printer receive: screen text, printer bytes, exit status and cursor. A
 * test sets up a SimMachine with typed keys, printer statuses or the moment of a break, passes it
 * to sim_run with the main function and reads the SimResult. The parameterised suites cover the
 * answers, a byte refused by the printer, a failure when the port is given back, and ends that
 * come while a byte waits. Rows given to row_text count from 1 but cursor_row counts from 0, so
 * cursor row 4 is text row 5.
 */
#include "common/test_access.h"
#include "reset/nodorlprint.h"
#include "setter/dorlprint.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct DialogueCase {
    const char* name;
    std::string typed;
    std::string printer;  // hex
    std::string screen;
    // Enter moves the cursor to the line below the last question asked: 4 when only the question
    // on text row 4 was answered, 6 after the one on text row 6.
    int cursor_row;  // BIOS row at the end
};

void PrintTo(const DialogueCase& c, std::ostream* out) { *out << c.name; }

class Dorlprint : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dorlprint, ScreenAndPrinterStream) {
    const DialogueCase& c = GetParam();
    SimMachine machine = machine_with_keys(c.typed);
    machine.cursor_row = 20;  // wherever the command line left it
    SimResult result = sim_run(machine, dorlprint_main);
    EXPECT_FALSE(result.stalled);
    EXPECT_EQ(hex(result.printer), c.printer);
    EXPECT_EQ(hex(result.printer_offered), c.printer);  // nothing else was even tried
    EXPECT_EQ(result.screen_text(), c.screen);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.cursor_row, c.cursor_row);
    EXPECT_EQ(result.cursor_column, 0);
}

// The first answer decides whether the compact bytes are sent and the second question is asked at
// all; the second answer adds the condensed byte. A yes is a single y in either case, also within
// quotes or after a blank, and what follows a comma does not count: " Y,n" is a yes. "yes" and
// Enter alone are not, so they leave the reset stream and end the run after one question.
INSTANTIATE_TEST_SUITE_P(
    Answers, Dorlprint,
    testing::Values(
        DialogueCase{"YesYes", "y\ry\r", kCondensedCompactStream, setter_screen("y", "y"), 6},
        DialogueCase{"YesNo", "y\rn\r", kCompactStream, setter_screen("y", "n"), 6},
        DialogueCase{"UpperYThenEnterAlone", "Y\r\r", kCompactStream, setter_screen("Y", ""), 6},
        DialogueCase{"QuotedAndCommas", "\"y\"\r Y,n\r", kCondensedCompactStream, setter_screen("\"y\"", " Y,n"), 6},
        DialogueCase{"No", "n\r", kResetStream, setter_screen("n"), 4},
        DialogueCase{"Yes", "yes\r", kResetStream, setter_screen("yes"), 4},
        DialogueCase{"EnterAlone", "\r", kResetStream, setter_screen(""), 4}),
    testing::PrintToStringParamName());

// Both runs share one process, so an answer or a printer column kept from the first would show in
// the second stream.
TEST(Dorlprint, TwoRunsInARowEachStartWithTheReset) {
    SimResult first = sim_run(machine_with_keys("y\ry\r"), dorlprint_main);
    SimResult second = sim_run(machine_with_keys("y\rn\r"), dorlprint_main);
    EXPECT_EQ(hex(first.printer), kCondensedCompactStream);
    EXPECT_EQ(hex(second.printer), kCompactStream);
}

// The second pass breaks after the first question was answered yes, and still only the reset has
// been sent: the mode bytes wait until both answers are in.
TEST(Dorlprint, CtrlBreakAtEitherQuestionLeavesOnlyTheReset) {
    for (const std::string& before : {std::string(""), std::string("y\r")}) {
        SimMachine machine = machine_with_keys(before + "Y");
        machine.keys.push_back(sim_ctrl_break());
        // Keys behind the break would complete a yes answer if they were read as input. They must
        // neither do so nor be left over at the end.
        for (SimKey key : keys("\ry\r")) machine.keys.push_back(key);
        SimResult result = sim_run(machine, dorlprint_main);
        EXPECT_EQ(hex(result.printer), kResetStream);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.keys_left, 0);
        const std::string& question = before.empty() ? kFirstQuestion : kSecondQuestion;
        EXPECT_EQ(result.row_text(before.empty() ? 4 : 6), answer_row(question, "Y"));
    }
}

// Byte 03h arrives as an ordinary key and is dropped from the answer, unlike the break key of the
// test above, which ends the run.
TEST(Dorlprint, CtrlCAtAPromptIsIgnored) {
    SimResult result = sim_run(machine_with_keys("\x03y\r\x03\x03y\r"), dorlprint_main);
    EXPECT_EQ(hex(result.printer), kCondensedCompactStream);
}

// A printer that refuses the n-th byte with `status`: the error report on the
// line below the cursor, the bytes before it kept, nothing after it.
struct FailureCase {
    const char* name;
    bool setter;
    std::string typed;
    int failing_byte;  // from 1
    uint8_t status;
    std::string report;
    std::string printer;
    int report_row;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PrinterFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PrinterFailure, ReportAndExitStatus) {
    const FailureCase& c = GetParam();
    SimMachine machine = machine_with_keys(c.typed);
    // Accepts the bytes before the failing one, so a case with failing_byte 3 gets 90h, 90h and
    // then its own status.
    machine.printer_status.assign(c.failing_byte - 1, 0x90);
    machine.printer_status.push_back(c.status);
    SimResult result = sim_run(machine, c.setter ? dorlprint_main : nodorlprint_main);
    std::optional<ErrorReport> report = parse_error_report(c.report);
    // Stops the test on a mistyped report in the table, before the optional is dereferenced for
    // the expected exit status.
    ASSERT_TRUE(report.has_value()) << c.report;
    EXPECT_EQ(result.row_text(c.report_row), c.report);
    EXPECT_EQ(result.cursor_row, c.report_row - 1);
    // "Error 24  at pgm-ctr: 25" is 24 characters in columns 0 to 23; the blank takes column 24
    // and the cursor stands at 25.
    EXPECT_EQ(result.cursor_column, c.report.size() + 1);  // after the trailing blank
    EXPECT_EQ(hex(result.printer), c.printer);
    EXPECT_EQ(result.exit_status, report->error);
    for (int row = c.report_row + 1; row <= 25; ++row) EXPECT_EQ(result.row_text(row), "");
}

// The position belongs to the sending step and not to the byte's number in the stream. After "y"
// and "n" the condensed byte is missing, so the sixth byte is already the second escape and
// reports 169; after two yes answers the sixth byte is the zero at 162. A failed reset is reported
// on row 5, below the banner and before any question; a later byte fails after both answers, so
// its report stands on row 8.
INSTANTIATE_TEST_SUITE_P(
    Positions, PrinterFailure,
    testing::Values(
        FailureCase{"ResetTimeOutFirstByte", false, "", 1, 0x01, "Error 24  at pgm-ctr: 25", "", 5},
        FailureCase{"ResetOutOfPaperSecondByte", false, "", 2, 0x20, "Error 27  at pgm-ctr: 32", "1B", 5},
        FailureCase{"ResetIoError", false, "", 1, 0x08, "Error 57  at pgm-ctr: 25", "", 5},
        FailureCase{"SetterFirstByte", true, "y\ry\r", 1, 0x01, "Error 24  at pgm-ctr: 25", "", 5},
        FailureCase{"SetterSecondByte", true, "y\ry\r", 2, 0x28, "Error 27  at pgm-ctr: 32", "1B", 5},
        FailureCase{"Condensed", true, "y\ry\r", 3, 0x09, "Error 57  at pgm-ctr: 142", "1B 40", 8},
        FailureCase{"CompactFirst", true, "y\ry\r", 4, 0x01, "Error 24  at pgm-ctr: 149", "1B 40 0F", 8},
        FailureCase{"CompactS", true, "y\ry\r", 5, 0x01, "Error 24  at pgm-ctr: 156", "1B 40 0F 1B", 8},
        FailureCase{"CompactZero", true, "y\ry\r", 6, 0x01, "Error 24  at pgm-ctr: 162", "1B 40 0F 1B 53", 8},
        FailureCase{"CompactSecondEscape", true, "y\rn\r", 6, 0x20, "Error 27  at pgm-ctr: 169",
                    "1B 40 1B 53 00", 8},
        FailureCase{"CompactThree", true, "y\ry\r", 8, 0x01, "Error 24  at pgm-ctr: 176",
                    "1B 40 0F 1B 53 00 1B", 8},
        FailureCase{"CompactSpacing", true, "y\ry\r", 9, 0x08, "Error 57  at pgm-ctr: 183",
                    "1B 40 0F 1B 53 00 1B 33", 8}),
    testing::PrintToStringParamName());

TEST(PrinterFailure, SetterStopsBeforeAnyQuestion) {
    SimMachine machine = machine_with_keys("y\ry\r");
    machine.printer_status = {0x01};
    SimResult result = sim_run(machine, dorlprint_main);
    EXPECT_EQ(result.screen_text(), kSetterBanner + "\n\n\n\nError 24  at pgm-ctr: 25");
    EXPECT_EQ(result.keys_left, 4);  // no question was asked
}

// A port that takes every byte but fails when it is given back (a spooler
// command that fails afterwards): the screen never ends on the run's last
// text alone, but on the error report for the last byte sent, on the line
// below, as for a refused byte. The normal end shows that report itself and
// goes on to the end: it is entered once.
struct FailureAtTheEndCase {
    const char* name;
    bool setter;
    std::vector<SimKey> keys;
    std::string screen;
};

void PrintTo(const FailureAtTheEndCase& c, std::ostream* out) { *out << c.name; }

class PrinterFailureAtTheEnd : public testing::TestWithParam<FailureAtTheEndCase> {};

TEST_P(PrinterFailureAtTheEnd, IsReportedBelowWhatWasShown) {
    const FailureAtTheEndCase& c = GetParam();
    // No printer_status is set, so each byte is accepted and only the finish status can fail the
    // run.
    SimMachine machine;
    machine.keys = c.keys;
    machine.printer_finish_status = kPrinterIoError;
    SimResult result = sim_run(machine, c.setter ? dorlprint_main : nodorlprint_main);
    EXPECT_EQ(result.screen_text(), c.screen);
    // The failure decides the exit status even after the break key, which otherwise ends a run
    // with 0.
    EXPECT_EQ(result.exit_status, 57);
    EXPECT_FALSE(result.stalled);
    EXPECT_EQ(normal_end_entries(), 1);
}

std::vector<SimKey> then_break(const std::string& typed) {
    std::vector<SimKey> all = keys(typed);
    all.push_back(sim_ctrl_break());
    return all;
}

// The position is that of the last byte sent: 32 when only the reset went out, 183 after the last
// compact byte. After Enter or the confirmation the cursor is already on the next line, so one
// empty row precedes the report. The break key leaves the cursor on the question's row, so there
// the report follows directly.
INSTANTIATE_TEST_SUITE_P(
    Ends, PrinterFailureAtTheEnd,
    testing::Values(
        FailureAtTheEndCase{"AfterTheConfirmation", false, {}, reset_screen() + "\n\nError 57  at pgm-ctr: 32"},
        FailureAtTheEndCase{"AfterTwoYesAnswers", true, keys("y\ry\r"),
                            setter_screen("y", "y") + "\n\nError 57  at pgm-ctr: 183"},
        FailureAtTheEndCase{"AfterAnAnswerThatWasNotYes", true, keys("n\r"),
                            setter_screen("n") + "\n\nError 57  at pgm-ctr: 32"},
        FailureAtTheEndCase{"AfterTheBreakKey", true, then_break("y"),
                            setter_screen("y") + "\nError 57  at pgm-ctr: 32"}),
    testing::PrintToStringParamName());

TEST(Nodorlprint, NormalRun) {
    SimMachine machine;
    // An arbitrary start position: the flow must clear the screen and place its own text, whatever
    // the cursor was.
    machine.cursor_row = 22;
    machine.cursor_column = 7;
    SimResult result = sim_run(machine, nodorlprint_main);
    EXPECT_EQ(result.screen_text(), reset_screen());
    EXPECT_EQ(hex(result.printer), kResetStream);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.cursor_row, 4);
    EXPECT_EQ(result.cursor_column, 0);
    EXPECT_EQ(result.check_points, 4);  // the begin step's, banner, reset sequence, confirmation
}

TEST(Nodorlprint, TwoRunsGiveTheSameResult) {
    SimResult first = sim_run(SimMachine{}, nodorlprint_main);
    SimResult second = sim_run(SimMachine{}, nodorlprint_main);
    EXPECT_EQ(first.screen_text(), second.screen_text());
    EXPECT_EQ(first.printer, second.printer);
}

struct BreakCase {
    const char* name;
    SimBreak when;
    std::string screen;
    std::string printer;
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

// A break is only noticed at a check point, so the screen and the bytes show how far the flow got
// before the next one. It ends the run with status 0 and no message.
class NodorlprintBreak : public testing::TestWithParam<BreakCase> {};

TEST_P(NodorlprintBreak, EndsSilentlyAtTheNextCheckPoint) {
    SimMachine machine;
    machine.breaks = GetParam().when;
    SimResult result = sim_run(machine, nodorlprint_main);
    EXPECT_EQ(result.screen_text(), GetParam().screen);
    EXPECT_EQ(hex(result.printer), GetParam().printer);
    EXPECT_EQ(result.exit_status, 0);
}

// Each of these helpers sets one trigger and leaves the other members of SimBreak at their
// defaults, so a case has a single cause for its break.
SimBreak at_check_point(int n) {
    SimBreak b;
    b.at_check_point = n;
    return b;
}
SimBreak during_printer_byte(int n) {
    SimBreak b;
    b.during_printer_byte = n;
    return b;
}
SimBreak during_clear_screen() {
    SimBreak b;
    // The break comes in the middle of the cell stores, yet the expected screen is empty: the
    // clearing is finished and the run ends before the banner.
    b.after_cell_stores = 1000;
    return b;
}

// A break during either byte of the reset gives the same result: both bytes reach the printer, but
// the confirmation is not shown. One found before the sequence starts leaves the printer with
// nothing.
INSTANTIATE_TEST_SUITE_P(
    When, NodorlprintBreak,
    testing::Values(BreakCase{"DuringClearScreen", during_clear_screen(), "", ""},
                    BreakCase{"AfterTheBannersCheckPoint", at_check_point(3), kResetBanner, ""},
                    BreakCase{"WhileTheFirstByteWaits", during_printer_byte(1), kResetBanner, kResetStream},
                    BreakCase{"WhileTheSecondByteWaits", during_printer_byte(2), kResetBanner, kResetStream},
                    BreakCase{"AfterTheConfirmationsCheckPoint", at_check_point(6), reset_screen(), kResetStream}),
    testing::PrintToStringParamName());

// Every end that comes while a byte waits at a busy printer leaves the
// printer whole sequences (tests/expected.h): an end from outside stands
// for a hosted platform's SIGTERM, SIGHUP or closed window.
struct SequencesFlow {
    const char* name;
    void (*main_flow)();
    std::string typed;
    const std::vector<std::string>* sequences;
};

const SequencesFlow kSequencesFlows[] = {
    {"Nodorlprint", nodorlprint_main, "", &kResetSequences},
    {"DorlprintYesNo", dorlprint_main, "y\rn\r", &kCompactSequences},
    {"DorlprintYesYes", dorlprint_main, "y\ry\r", &kCondensedCompactSequences},
};

struct EndAtByteCase {
    // Points into kSequencesFlows, which lasts for the whole program, so the cases can be copied
    // freely.
    const SequencesFlow* flow;
    int byte;  // from 1
    EndKind end;
};

// Joins flow, byte and end into one name, such as one starting with "NodorlprintByte1", because
// test names within a suite must differ.
void PrintTo(const EndAtByteCase& c, std::ostream* out) {
    *out << c.flow->name << "Byte" << c.byte << end_kind_name(c.end);
}

// Makes one case for each flow, byte and kind of end. The two reset bytes of nodorlprint alone
// give 2 x 3 = 6 cases, and a longer sequence in the expected tables adds its cases by itself.
std::vector<EndAtByteCase> end_at_byte_cases() {
    std::vector<EndAtByteCase> cases;
    for (const SequencesFlow& flow : kSequencesFlows) {
        for (int byte = 1; byte <= sequences_bytes(*flow.sequences); ++byte) {
            for (EndKind end : {EndKind::break_key, EndKind::sigterm, EndKind::sighup}) cases.push_back({&flow, byte, end});
        }
    }
    return cases;
}

class EndAtAByte : public testing::TestWithParam<EndAtByteCase> {};

TEST_P(EndAtAByte, LeavesWholeSequencesOnly) {
    const EndAtByteCase& c = GetParam();
    SimMachine machine = machine_with_keys(c.flow->typed);
    // The break key is simulated as a break that the program finds by itself; the other ends come
    // from outside and carry the exit status the run must return.
    if (c.end == EndKind::break_key) {
        machine.breaks.during_printer_byte = c.byte;
    } else {
        machine.outside_end = SimOutsideEnd{c.byte, static_cast<uint8_t>(end_kind_status(c.end))};
    }
    SimResult result = sim_run(machine, c.flow->main_flow);
    // The expected stream depends on the kind of end as well as on the byte, so stream_after_end
    // is given both.
    EXPECT_EQ(hex(result.printer), stream_after_end(*c.flow->sequences, c.byte, c.end));
    EXPECT_EQ(result.exit_status, end_kind_status(c.end));
    EXPECT_FALSE(result.stalled);
}

INSTANTIATE_TEST_SUITE_P(Sequences, EndAtAByte, testing::ValuesIn(end_at_byte_cases()),
                         testing::PrintToStringParamName());

// The break must be dropped and not kept for the first check point, or the run would end before
// the confirmation.
TEST(Nodorlprint, BreakWhileStartingHasNoEffect) {
    SimMachine machine;
    machine.breaks.during_startup = true;
    SimResult result = sim_run(machine, nodorlprint_main);
    EXPECT_EQ(hex(result.printer), kResetStream);
    EXPECT_EQ(result.row_text(4), kConfirmation);
}

TEST(Nodorlprint, FailedStartupCheckShowsNoOutputOfTheMainFlow) {
    SimMachine machine;
    machine.memory_sufficient = false;
    SimResult result = sim_run(machine, nodorlprint_main);
    EXPECT_EQ(result.screen_text(), "Program too big to fit in memory");
    // Looks at the offered bytes, not just the accepted ones, so even an attempt to send would
    // fail the test.
    EXPECT_TRUE(result.printer_offered.empty());
    EXPECT_EQ(result.exit_status, 1);
}

}  // namespace

namespace {

TEST(Dorlprint, SameDialogueInFortyColumnsAndOnMonochrome) {
    // Mode 1 is a 40-column colour text mode and mode 7 the monochrome one. The display class
    // below is set to match, and the same expected text must hold for both widths.
    for (uint8_t mode : {uint8_t{1}, uint8_t{7}}) {
        SimMachine machine = machine_with_keys("y\ry\r");
        machine.mode = mode;
        machine.display = mode == 7 ? DisplayClass::mda : DisplayClass::cga;
        SimResult result = sim_run(machine, dorlprint_main);
        // The mode is widened to int because a uint8_t would be written to the stream as a
        // character.
        EXPECT_EQ(result.screen_text(), setter_screen("y", "y")) << "mode " << int{mode};
        EXPECT_EQ(hex(result.printer), kCondensedCompactStream);
    }
}

}  // namespace
