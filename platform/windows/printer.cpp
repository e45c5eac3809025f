// Placeholder until the port is built: no printer is ever there.
#include "platform/printer.h"

uint8_t printer_print_char(uint8_t, uint8_t) { return kPrinterTimeOut; }

uint8_t printer_finish(uint8_t) { return kPrinterAccepted; }
