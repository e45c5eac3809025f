// How a printer's status lines are judged on both hosted platforms.
#include "platform/host/printer_state.h"

#include "platform/printer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rows show three bits at work: 20h set means out of paper, 10h clear means off line, 08h
// clear means an error. Paper wins over the rest, so 38h is out of paper although the other two
// bits look well. C8h and D8h differ from 08h and 18h in the top two bits, which must change
// nothing.
TEST(PrinterState, PaperFirstThenErrorThenTimeOut) {
    struct Case {
        uint8_t lines;
        PrinterState state;
        uint8_t status;
        std::string words;
    };
    const Case cases[] = {
        {0x38, PrinterState::out_of_paper, kPrinterOutOfPaper, "out of paper"},
        {0x20, PrinterState::out_of_paper, kPrinterOutOfPaper, "out of paper"},
        {0x00, PrinterState::off_line_error, kPrinterIoError, "off line, reports an error"},
        {0x10, PrinterState::error, kPrinterIoError, "reports an error"},
        {0x08, PrinterState::off_line, kPrinterTimeOut, "off line"},
        {0xc8, PrinterState::off_line, kPrinterTimeOut, "off line"},
        {0x18, PrinterState::ready, kPrinterTimeOut, "ready"},
        {0xd8, PrinterState::ready, kPrinterTimeOut, "ready"},
    };
    for (const Case& c : cases) {
        PrinterState state = printer_state_from_lines(c.lines);
        EXPECT_EQ(state, c.state) << "lines " << int{c.lines};
        // ready and off_line share kPrinterTimeOut, so the status alone cannot tell them apart;
        // the words can.
        EXPECT_EQ(printer_state_status(state), c.status) << "lines " << int{c.lines};
        EXPECT_EQ(printer_state_words(state), c.words) << "lines " << int{c.lines};
    }
}

}  // namespace
