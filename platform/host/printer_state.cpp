/*
 * Reduces a port's status bits to one PrinterState, from which the status bytes and the words are
 * then chosen, so what is reported and what is returned rest on the same judgement.
 */
#include "platform/host/printer_state.h"

#include "platform/printer.h"

PrinterState printer_state_from_lines(uint8_t lines) {
    // Tested first because it outranks the other bits: 30h, selected but with the no-error bit
    // clear, is out of paper, not an error.
    if (lines & kPortLinePaperEmpty) return PrinterState::out_of_paper;
    bool selected = lines & kPortLineSelected;
    // This bit is set when there is no fault, so lines of 0 read as off_line_error.
    if (!(lines & kPortLineNoError)) return selected ? PrinterState::error : PrinterState::off_line_error;
    return selected ? PrinterState::ready : PrinterState::off_line;
}

uint8_t printer_state_status(PrinterState state) {
    switch (state) {
    case PrinterState::out_of_paper: return kPrinterOutOfPaper;
    case PrinterState::off_line_error:
    case PrinterState::error: return kPrinterIoError;
    case PrinterState::off_line:
    case PrinterState::ready: return kPrinterTimeOut;
    }
    return kPrinterTimeOut;
}

uint8_t printer_state_asked_status(PrinterState state) {
    return state == PrinterState::ready ? kPrinterAccepted : printer_state_status(state);
}

const char* printer_state_words(PrinterState state) {
    switch (state) {
    case PrinterState::out_of_paper: return kPrinterOutOfPaperWords;
    case PrinterState::off_line_error: return kPrinterOffLineErrorWords;
    case PrinterState::error: return kPrinterErrorWords;
    case PrinterState::off_line: return kPrinterOffLineWords;
    case PrinterState::ready: return kPrinterReadyWords;
    }
    return kPrinterReadyWords;
}
