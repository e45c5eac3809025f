/*
 * Checks the printer channel that the programs send through: how a status byte becomes an error,
 * how bytes are split into 80-column lines, where a break may end a run, and how a code becomes a
 * one-byte string. The status test calls its function directly. The others pass a SimMachine to
 * sim_run, make their channel calls inside it and compare the SimResult afterwards. A raised error
 * ends the simulated run and not the test, so its number is read from the exit status and its
 * position from screen row 2.
 */
#include "common/printer_channel.h"
#include "common/test_access.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ProgramPosition kAt{77};

struct StatusCase {
    const char* name;
    uint8_t status;
    int error;  // 0: accepted
};

// With PrintToStringParamName this text becomes part of the test's name, so it must be unique in
// its suite and hold only letters, digits and underscores.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class PrinterStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(PrinterStatus, JudgesOnlyTimeOutIoErrorAndPaper) {
    RunTimeError error{};
    bool failed = printer_status_error(GetParam().status, &error);
    EXPECT_EQ(failed, GetParam().error != 0);
    if (failed) {
        EXPECT_EQ(static_cast<int>(error), GetParam().error);
    }
}

// The pairs fix which bit wins when several are set: 20h (error 27) before 08h (57) before 01h
// (24). So 28h and 21h give 27, and 09h gives 57. D6h has five bits set but none of these three,
// and is accepted.
INSTANTIATE_TEST_SUITE_P(Bits, PrinterStatus,
                         testing::Values(StatusCase{"Status00", 0x00, 0}, StatusCase{"Status10", 0x10, 0},
                                         StatusCase{"Status90", 0x90, 0}, StatusCase{"StatusD6", 0xD6, 0},
                                         StatusCase{"Status01", 0x01, 24}, StatusCase{"Status11", 0x11, 24},
                                         StatusCase{"Status08", 0x08, 57}, StatusCase{"Status09", 0x09, 57},
                                         StatusCase{"Status20", 0x20, 27}, StatusCase{"Status28", 0x28, 27},
                                         StatusCase{"Status21", 0x21, 27}, StatusCase{"StatusFF", 0xFF, 27}),
                         testing::PrintToStringParamName());

// Sends `items` from `start_column` and records what reached INT 17h and
// the column left behind.
struct SendCase {
    const char* name;
    uint16_t start_column;
    std::vector<std::string> items;
    // Answers for the bytes of `items` in sending order, line ends included; bytes beyond the list
    // are accepted.
    std::vector<uint8_t> statuses;
    std::string offered;  // hex of every byte handed to the printer
    uint16_t column;
    int exit_status;
};

void PrintTo(const SendCase& c, std::ostream* out) { *out << c.name; }

uint16_t column_after;

class PrinterSend : public testing::TestWithParam<SendCase> {};

TEST_P(PrinterSend, LineFitTestAndWrap) {
    const SendCase& c = GetParam();
    // One item of `start_column` bytes, accepted, brings the column there.
    std::string lead(c.start_column, '.');
    SimMachine machine;
    // The lead uses up one status for each of its bytes, so the case's own statuses start at the
    // first byte of `items`. This needs a start_column below 80: a lead of 80 bytes would bring a
    // line end of its own.
    machine.printer_status.assign(lead.size(), 0x90);
    machine.printer_status.insert(machine.printer_status.end(), c.statuses.begin(), c.statuses.end());
    // Stays FFFFh when an error ends the run before its last statement, which is why the column is
    // compared only after exit status 0.
    column_after = 0xFFFF;
    SimResult result = sim_run(machine, [&] {
        printer_send(bytes_of(lead), kAt);
        for (const std::string& item : c.items) printer_send(bytes_of(item), kAt);
        column_after = printer_column();
    });
    ASSERT_GE(result.printer_offered.size(), lead.size());
    // Skips the lead; the size check above keeps this iterator inside the vector.
    EXPECT_EQ(hex(std::vector<uint8_t>(result.printer_offered.begin() + static_cast<long>(lead.size()),
                                       result.printer_offered.end())),
              c.offered);
    EXPECT_EQ(result.exit_status, c.exit_status);
    if (c.exit_status == 0) {
        EXPECT_EQ(column_after, c.column);
    }
}

const std::string k80(80, 'a');
const std::string k80hex = hex(std::vector<uint8_t>(80, 'a'));

// A line end goes before an item when column plus length exceeds 80, and after a byte that fills
// the line. At 79, "x" makes 80: nothing before it, CR LF after it, column 0. "xy" makes 81: CR LF
// first, then column 2. With 81 bytes at column 0 both happen, and the last byte leaves column 1.
// When the CR or LF before the item fails, the column stays 79, so "x" fills the line and wraps
// before "y".
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterSend,
    testing::Values(
        SendCase{"OneByteAt79EndsTheLineAtOnce", 79, {"x"}, {}, "78 0D 0A", 0, 0},
        SendCase{"TwoBytesAt79GoOnANewLine", 79, {"xy"}, {}, "0D 0A 78 79", 2, 0},
        SendCase{"EightyOneBytesAtZero", 0, {k80 + "b"}, {}, "0D 0A " + k80hex + " 0D 0A 62", 1, 0},
        SendCase{"ItemEndingAtEightyPassesTheFitTest", 0, {k80}, {}, k80hex + " 0D 0A", 0, 0},
        SendCase{"EmptyItemSendsNothing", 5, {""}, {}, "", 5, 0},
        SendCase{"ControlBytesCountAsColumns", 0, {std::string("\r\n\x1b\0", 4)}, {}, "0D 0A 1B 00", 4, 0},
        SendCase{"ColumnLastsAcrossItems", 0, {"ab", "cd"}, {}, "61 62 63 64", 4, 0},
        SendCase{"AcceptedStatusesWithBusyBitClear", 0, {"abc"}, {0x00, 0x10, 0x90}, "61 62 63", 3, 0},
        SendCase{"FailedByteEndsTheItem", 0, {"abc"}, {0x90, 0x20}, "61 62", 0, 27},
        // The fit test's CR fails unreported; the bytes go on and the wrap
        // after the full line ends it.
        SendCase{"FailedFitLineEndIsLeftToTheItem", 79, {"xy"}, {0x01}, "0D 78 0D 0A 79", 1, 0},
        SendCase{"FailedFitLineFeedIsLeftToo", 79, {"xy"}, {0x90, 0x08}, "0D 0A 78 0D 0A 79", 1, 0},
        SendCase{"FailedWrapIsReportedWithItsOwnError", 79, {"x"}, {0x90, 0x08}, "78 0D", 0, 57},
        SendCase{"FailedWrapLineFeed", 79, {"x"}, {0x90, 0x90, 0x01}, "78 0D 0A", 0, 24}),
    testing::PrintToStringParamName());

TEST(PrinterSend, ErrorReportNamesTheStepsPosition) {
    SimMachine machine;
    machine.printer_status = {0x01};
    SimResult result = sim_run(machine, [] { printer_send(text("@"), kAt); });
    EXPECT_EQ(result.row_text(2), "Error 24  at pgm-ctr: 77");
    EXPECT_TRUE(result.printer.empty());
}

// The break test runs where a sequence begins, never between its items.
TEST(PrinterSequence, BreakWhileAByteWaitsFinishesTheSequenceOnly) {
    SimMachine machine;
    // The break arrives during "a". "b" belongs to the same sequence and still goes out; the
    // second printer_sequence_begin then ends the run before "c".
    machine.breaks.during_printer_byte = 1;
    SimResult result = sim_run(machine, [] {
        printer_sequence_begin();
        printer_send(text("a"), kAt);
        printer_send(text("b"), kAt);
        printer_sequence_end();
        printer_sequence_begin();
        printer_send(text("c"), kAt);
        printer_sequence_end();
    });
    EXPECT_EQ(hex(result.printer), "61 62");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.check_points, 2);  // where each sequence begins
}

struct CodeCase {
    const char* name;
    int16_t code;
    int exit_status;
    uint8_t byte;
};

void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.name; }

class CharFromCode : public testing::TestWithParam<CodeCase> {};

TEST_P(CharFromCode, MakesOneByteOrRaisesError5) {
    const CodeCase& c = GetParam();
    ByteString made{nullptr, 0};
    SimResult result = sim_run(SimMachine{}, [&] { made = char_from_code(c.code, kAt); });
    EXPECT_EQ(result.exit_status, c.exit_status);
    if (c.exit_status == 0) {
        ASSERT_EQ(made.length, 1);
        EXPECT_EQ(made.bytes[0], c.byte);
    } else {
        EXPECT_EQ(result.row_text(2), "Error 5  at pgm-ctr: 77");
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, CharFromCode,
                         testing::Values(CodeCase{"Zero", 0, 0, 0x00}, CodeCase{"Escape", 27, 0, 0x1B},
                                         CodeCase{"Highest", 255, 0, 0xFF}, CodeCase{"OnePastHighest", 256, 5, 0},
                                         CodeCase{"MinusOne", -1, 5, 0}, CodeCase{"MostNegative", -32768, 5, 0},
                                         CodeCase{"MostPositive", 32767, 5, 0}),
                         testing::PrintToStringParamName());

// Code 27 is valid, as the Escape case shows, so once the loop has drained the storage only the
// lack of room can raise the error.
TEST(CharFromCode, RaisesError14WhenTheStorageIsUsedUp) {
    SimResult result = sim_run(SimMachine{}, [] {
        while (string_storage_left() > 0) string_storage_take(1);
        char_from_code(27, kAt);
    });
    EXPECT_EQ(result.exit_status, 14);
    EXPECT_EQ(result.row_text(2), "Error 14  at pgm-ctr: 77");
}

}  // namespace
