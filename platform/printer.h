// The BIOS printer service (INT 17h). Print character is the only function
// the programs use; besides it, the printer channel marks where each printer
// sequence begins and ends, and the port is given back at the end.
#pragma once

#include <stdint.h>

// The status byte that INT 17h returns in AH.
enum PrinterStatusBit : uint8_t {
    kPrinterTimeOut = 0x01,
    kPrinterIoError = 0x08,
    kPrinterSelected = 0x10,
    kPrinterOutOfPaper = 0x20,
    kPrinterAcknowledge = 0x40,
    kPrinterNotBusy = 0x80,
};

// What a port that took the byte reports: selected and not busy.
constexpr uint8_t kPrinterAccepted = kPrinterNotBusy | kPrinterSelected;

constexpr uint8_t kPrinterPort1 = 0;  // LPT1, as the BIOS numbers it

// INT 17h AH=00h, DX=printer: prints one character and returns the status
// once the printer has taken it or the port has given up.
uint8_t printer_print_char(uint8_t printer, uint8_t byte);

// Not a BIOS function: the printer channel marks where each printer
// sequence begins (before its first byte) and ends (after its last), a run
// of bytes the printer must get all of or none of. A platform that an end from outside the run can reach (a
// signal, a closed window) acts on such an end only where the printer holds
// whole sequences (platform/host/whole_sequences.h). DOS has no such end
// and marks nothing.
enum class SequenceMark : uint8_t { begins, ends };
void printer_mark_sequence(uint8_t printer, SequenceMark mark);

// At the end of the run: gives the port back and returns the status of what
// it still had to do. A port that hands the bytes on (a spooler) reports
// here whether that worked; the BIOS port has nothing left to do and
// reports kPrinterAccepted.
uint8_t printer_finish(uint8_t printer);
