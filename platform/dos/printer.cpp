// The BIOS printer service.
#include "platform/printer.h"

#include "platform/dos/pc.h"

namespace {

// The BIOS data area keeps the base port of each printer port from 0040:0008
// on, 0 for a port the PC does not have.
constexpr uint16_t kBiosPrinterPorts = 0x08;
constexpr uint16_t kRomBiosSegment = 0xF000;
constexpr uint8_t kPrinterVector = 0x17;

// True when INT 17h would return for the port without printing anything: it
// has no base port, and the vector is still the ROM BIOS's. IBM-style BIOSes
// then return with AH unchanged, which reads as a byte taken. Whatever has
// hooked INT 17h (MODE LPT1=COM1, a network printer's capture) serves the
// port itself and is left to answer.
bool port_missing(uint8_t printer) {
    uint16_t base = far_load_word(kBiosDataSegment, static_cast<uint16_t>(kBiosPrinterPorts + 2 * printer));
    return base == 0 && dos_get_vector(kPrinterVector).segment == kRomBiosSegment;
}

}  // namespace

// INT 17h AH=00h, AL the byte, DX the printer: the status comes back in AH.
// A port the PC does not have times out at once.
uint8_t printer_print_char(uint8_t printer, uint8_t byte) {
    if (port_missing(printer)) return kPrinterTimeOut;
    Registers r{ax_of(0x00, byte), 0, 0, printer};
    interrupt<0x17>(r);
    return high_byte(r.ax);
}

// Nothing but the break key ends a run on DOS, and the printer channel
// tests it only where a sequence begins.
void printer_mark_sequence(uint8_t, SequenceMark) {}

// Every byte went to the printer as it was printed.
uint8_t printer_finish(uint8_t) { return kPrinterAccepted; }
