// What a printer says of itself, read from its port's status lines where a
// host's driver answers (LPGETSTATUS on Linux, IOCTL_PAR_QUERY_INFORMATION
// on Windows), in the parallel port's bits. A byte that waits, or the last
// bytes that have not been taken yet, are judged by this state as a PC
// BIOS judges its status register, out of paper first:
//
//   20h paper empty  08h no error  10h selected   state
//   set              any           any            out of paper      (27)
//   clear            clear         clear          off line, error   (57)
//   clear            clear         set            error             (57)
//   clear            set           clear          off line          (24)
//   clear            set           set            ready: a byte that waits
//                                                 is one the printer takes
//                                                 no byte of (busy)  (24)
//
// Pure: the caller reads the lines and acts on the answer.
#pragma once

#include <stdint.h>

// The status lines as a parallel port's status register gives them.
enum PortLine : uint8_t {
    kPortLineNoError = 0x08,     // nFault high
    kPortLineSelected = 0x10,    // SELECT
    kPortLinePaperEmpty = 0x20,  // PE
};

enum class PrinterState : uint8_t { ready, out_of_paper, off_line_error, error, off_line };

PrinterState printer_state_from_lines(uint8_t lines);

// The BIOS printer status (platform/printer.h) for a byte that waits on a
// printer in this state: out of paper 0x20, an I/O error 0x08, a time-out
// 0x01 (off line, or ready and still not taking it).
uint8_t printer_state_status(PrinterState state);

// The status --status gives a printer in this state: 0 when it is ready,
// else what a byte would get (printer_state_status).
uint8_t printer_state_asked_status(PrinterState state);

// The words for the state, as the lines on standard error and --status say
// it, and as the Windows spooler's states are said in them too; a printer
// that reports nothing wrong is ready. A byte that waits on a ready printer
// is one it takes no byte of: kPrinterBusyWords.
constexpr char kPrinterOutOfPaperWords[] = "out of paper";
constexpr char kPrinterOffLineErrorWords[] = "off line, reports an error";
constexpr char kPrinterErrorWords[] = "reports an error";
constexpr char kPrinterOffLineWords[] = "off line";
constexpr char kPrinterReadyWords[] = "ready";
constexpr char kPrinterBusyWords[] = "takes no byte (busy)";
const char* printer_state_words(PrinterState state);
