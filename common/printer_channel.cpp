#include "common/printer_channel.h"

#include "common/run_frame.h"
#include "common/test_access.h"
#include "platform/printer.h"

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;

uint16_t column;
// The position of the last byte the printer took: where a fault that the
// port reports only at the end is shown.
ProgramPosition last_sent;

bool send_byte(uint8_t byte, RunTimeError* error) {
    return !printer_status_error(printer_print_char(kPrinterPort1, byte), error);
}

// CR, then LF. A refused CR sends no LF, and the column is reset only when
// both bytes went through.
bool printer_line_end(RunTimeError* error) {
    if (!send_byte(kCarriageReturn, error) || !send_byte(kLineFeed, error)) return false;
    column = 0;
    return true;
}

}  // namespace

void printer_channel_start() {
    column = 0;
    last_sent = ProgramPosition{0};
}

PortEnd printer_channel_finish() { return PortEnd{printer_finish(kPrinterPort1), last_sent}; }

// Out of paper outranks an I/O error, which outranks a time-out; every other
// bit (selected, acknowledge, not busy) is ignored.
bool printer_status_error(uint8_t status, RunTimeError* error) {
    if (status & kPrinterOutOfPaper) {
        *error = RunTimeError::printer_out_of_paper;
    } else if (status & kPrinterIoError) {
        *error = RunTimeError::printer_io_error;
    } else if (status & kPrinterTimeOut) {
        *error = RunTimeError::printer_time_out;
    } else {
        return false;
    }
    return true;
}

// The break test at the start of each sequence, and nowhere between its
// items: a Ctrl-Break pressed while a byte waits at a busy printer ends the
// run after the sequence, so the printer never keeps a lone ESC that would
// take the first byte of the next job for its command.
void printer_sequence_begin() {
    break_test();
    printer_mark_sequence(kPrinterPort1, SequenceMark::begins);
}

void printer_sequence_end() { printer_mark_sequence(kPrinterPort1, SequenceMark::ends); }

// Printer send:
//  1. line fit test: CR LF first when the item would pass the width; a
//     failure of that line end is left to the item's first byte to show;
//  2. each byte, accepted before the next, with CR LF as soon as the line is
//     full;
//  3. nothing after the last byte.
void printer_send(ByteString item, ProgramPosition position) {
    RunTimeError error = RunTimeError::printer_io_error;
    if (column + item.length > kPrinterWidth) printer_line_end(&error);
    for (uint16_t i = 0; i < item.length; ++i) {
        if (!send_byte(item.bytes[i], &error)) raise_run_time_error(error, position);
        last_sent = position;
        ++column;
        if (column >= kPrinterWidth && !printer_line_end(&error)) raise_run_time_error(error, position);
    }
}

// The simulated PC's copy of the core lets the tests read this state.
#ifdef DORLPRINT_TEST_ACCESS
uint16_t printer_column() { return column; }
#endif
