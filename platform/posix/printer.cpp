// The BIOS printer service on this host: printer port 1 is the host's port,
// and errno says what the status bits are.
#include "platform/printer.h"

#include "platform/posix/port.h"
#include "platform/posix/printer_status.h"
#include "platform/posix/signals.h"
#include "platform/posix/wait.h"

#include <errno.h>

// INT 17h AH=00h on this host: the byte is tried until the port takes it,
// fails, or the time-out passes; signals are acted on while it waits, as
// far as whole sequences allow. A write of one byte either happened or did
// not, so an end acted on while the byte waits leaves it unsent. As a BIOS
// reads the port's status register when it gives up, a printer device's
// status lines then say what the byte met, where the driver answers.
uint8_t printer_print_char(uint8_t printer, uint8_t byte) {
    signals_service(Ends::acted_on);
    if (printer != kPrinterPort1) return kPrinterTimeOut;
    int error = 0;
    if (!port_is_open() && !port_open(&error, signals_end_pending)) {
        signals_service(Ends::acted_on);  // an end that cut the opening short
        return printer_status_from_errno(error);
    }
    int64_t deadline = wait_now_ms() + port_byte_wait_ms();
    WaitResult last = WaitResult::timed_out;
    for (;;) {
        error = port_write(byte);
        if (error == 0) {
            signals_note_byte_taken();
            return kPrinterAccepted;
        }
        if (error == EINTR) {
            signals_service(Ends::acted_on);
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK) return port_judge_refused(error);
        int64_t left = deadline - wait_now_ms();
        if (left <= 0) return port_judge_timed_out(Waited::byte);
        last = port_wait(last, left);
        if (last == WaitResult::signalled) signals_service(Ends::acted_on);
    }
}

// A sequence that begins or ends is where an end kept back meanwhile is
// acted on.
void printer_mark_sequence(uint8_t printer, SequenceMark) {
    if (printer != kPrinterPort1) return;
    signals_note_sequence_boundary();
    signals_service(Ends::acted_on);
}

namespace {

// While the spooler command finishes, the break key still ends the run at
// once (the job stays with the spooler), and so do SIGTERM and SIGHUP.
bool stop_waiting_for_command() {
    signals_service(Ends::deferred);
    return signals_break_take() || signals_end_pending();
}

}  // namespace

// The printer device drained first, at every end: the bytes it counted as
// taken are then with the printer. A drain that runs out is reported as a
// byte that was not taken, whatever the close says after it.
uint8_t printer_finish(uint8_t printer) {
    if (printer != kPrinterPort1) return kPrinterAccepted;
    // A break key pressed before the end (while a byte waited) is not one
    // for the waits that follow: only a break during them cuts them short.
    signals_break_take();
    uint8_t drained = port_drain();
    uint8_t finished = printer_status_from_errno(port_finish(stop_waiting_for_command));
    return drained != kPrinterAccepted ? drained : finished;
}
