// The BIOS printer service (INT 17h). Print character is the only function
// the programs use.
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

// At the end of the run: gives the port back and returns the status of what
// it still had to do. A port that hands the bytes on (a spooler) reports
// here whether that worked; the BIOS port has nothing left to do and
// reports kPrinterAccepted.
uint8_t printer_finish(uint8_t printer);
