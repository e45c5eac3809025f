// The BIOS printer service.
#include "platform/printer.h"

#include "platform/dos/pc.h"

// INT 17h AH=00h, AL the byte, DX the printer: the status comes back in AH.
uint8_t printer_print_char(uint8_t printer, uint8_t byte) {
    Registers r{ax_of(0x00, byte), 0, 0, printer};
    interrupt<0x17>(r);
    return high_byte(r.ax);
}

// Nothing but the break key ends a run on DOS, and the printer channel
// tests it only where a sequence begins.
void printer_mark_sequence(uint8_t, SequenceMark) {}

// Every byte went to the printer as it was printed.
uint8_t printer_finish(uint8_t) { return kPrinterAccepted; }
