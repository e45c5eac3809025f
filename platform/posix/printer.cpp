// The BIOS printer service on this host: printer port 1 is the host's port,
// and errno says what the status bits are.
#include "platform/printer.h"

#include "platform/posix/display.h"
#include "platform/posix/port.h"
#include "platform/posix/printer_status.h"
#include "platform/posix/signals.h"
#include "platform/posix/wait.h"

#include <errno.h>

// INT 17h AH=00h on this host: the byte is tried until the port takes it,
// fails, or the time-out passes; signals are acted on while it waits.
uint8_t printer_print_char(uint8_t printer, uint8_t byte) {
    signals_service();
    if (printer != kPrinterPort1) return kPrinterTimeOut;
    int error = 0;
    if (!port_is_open() && !port_open(&error)) return printer_status_from_errno(error);
    int64_t deadline = wait_now_ms() + port_timeout_ms();
    WaitResult last = WaitResult::timed_out;
    for (;;) {
        error = port_write(byte);
        if (error == 0) return kPrinterAccepted;
        if (error == EINTR) {
            signals_service();
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK) return printer_status_from_errno(error);
        int64_t left = deadline - wait_now_ms();
        if (left <= 0) {
            port_note_timed_out();
            return printer_status_from_errno(ETIMEDOUT);
        }
        last = port_wait(last, left);
        if (last == WaitResult::signalled) signals_service();
    }
}

uint8_t printer_finish(uint8_t printer) {
    if (printer != kPrinterPort1) return kPrinterAccepted;
    CursorAt cursor = display_cursor().column != 0 ? CursorAt::mid_line : CursorAt::line_start;
    return printer_status_from_errno(port_finish(cursor));
}
