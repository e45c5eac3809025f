// The BIOS printer service on Windows: printer port 1 is the port LPT1
// names, and the Windows error, or a parallel port's driver at the
// time-out, says what the status bits are.
#include "platform/printer.h"

#include "platform/host/port_setting.h"
#include "platform/windows/events.h"
#include "platform/windows/port.h"
#include "platform/windows/port_status.h"
#include "platform/windows/wait.h"

namespace {

int64_t shorter(int64_t a, int64_t b) { return a < b ? a : b; }

// While no write is under way, an end noted meanwhile is acted on as far as
// whole sequences allow.
WaitResult wait_at_port(HANDLE handle, int64_t ms) {
    WaitResult result = wait_for_handle(handle, static_cast<DWORD>(ms));
    if (result == WaitResult::woken) events_service(Ends::acted_on);
    return result;
}

// Opens the port, trying again while another run holds it.
DWORD open_port(int64_t deadline) {
    for (;;) {
        DWORD error = port_open();
        if (error != ERROR_SHARING_VIOLATION) return error;
        int64_t left = deadline - wait_now_ms();
        if (left <= 0) {
            port_note_timed_out();
            return error;
        }
        wait_at_port(nullptr, shorter(left, kRetryIntervalMs));
    }
}

// A write under way may end at any moment, so an end that whole sequences
// allow cancels it first: only a byte the port did not take lets the run
// end now; one that it took is part of the sequence, which is finished
// first.
PortStep end_or_go_on(DWORD* error) {
    PortStep step = port_write_cancel(error);
    if (step == PortStep::not_taken) events_service(Ends::acted_on);
    return step;
}

// Gives `character` to the port and waits until it is taken, the write fails or
// the deadline passes; a write still under way then is cancelled. The
// printer status for how it ended.
uint8_t send_byte(uint8_t character, int64_t deadline) {
    DWORD error = 0;
    PortStep step = port_write(character, &error);
    for (;;) {
        if (step == PortStep::taken) return kPrinterAccepted;
        if (step == PortStep::failed) return printer_status_from_windows_error(error);
        int64_t left = deadline - wait_now_ms();
        if (left <= 0 && step == PortStep::waiting) {
            step = port_write_cancel(&error);
            continue;
        }
        if (left <= 0) return port_status_at_time_out();
        if (step == PortStep::waiting) {
            WaitResult result = wait_for_handle(port_write_event(), static_cast<DWORD>(left));
            if (result == WaitResult::ready) step = port_write_result(&error);
            if (result == WaitResult::woken && events_end_due()) step = end_or_go_on(&error);
        } else {
            wait_at_port(nullptr, shorter(left, kRetryIntervalMs));
            step = port_write(character, &error);
        }
    }
}

}  // namespace

// INT 17h AH=00h on Windows: the byte is tried until the port takes it,
// fails, or the time-out passes; control events are acted on while it
// waits.
uint8_t printer_print_char(uint8_t printer, uint8_t character) {
    events_service(Ends::acted_on);
    if (printer != kPrinterPort1) return kPrinterTimeOut;
    int64_t deadline = wait_now_ms() + port_timeout_ms();
    DWORD error = port_is_open() ? 0 : open_port(deadline);
    if (error != 0) return printer_status_from_windows_error(error);
    uint8_t status = send_byte(character, deadline);
    if (status == kPrinterAccepted) events_note_byte_taken();
    return status;
}

// A sequence that begins or ends is where an end kept back meanwhile is
// acted on.
void printer_mark_sequence(uint8_t printer, SequenceMark) {
    if (printer != kPrinterPort1) return;
    events_note_sequence_boundary();
    events_service(Ends::acted_on);
}

uint8_t printer_finish(uint8_t printer) {
    if (printer != kPrinterPort1) return kPrinterAccepted;
    // A break key pressed before the end (while the last byte waited) is not
    // one for the wait that follows: only a break during it cuts it short.
    events_break_take();
    return port_finish();
}
