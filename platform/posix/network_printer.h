// A network printer as printer port 1: LPT1=socket://HOST[:PORT]
// (platform/host/network_target.h), the raw protocol of printers' network
// interfaces over one TCP connection. The port's operations (port.h) call
// these for such a target; every wait here is bounded by the time they are
// given and ends early at a wake-up, like the port's own.
//
//   reached    the host resolved and connected within LPT1_TIMEOUT of the
//              first byte; refused, unreachable or unknown is a time-out
//              (ETIMEDOUT: printer status 0x01), with the reason
//   a byte     written without blocking (send, MSG_NOSIGNAL: a reset never
//              raises SIGPIPE); a reset is an I/O error (ECONNRESET)
//   the end    the sending side closed, then a wait until the printer has
//              acknowledged every byte: done when nothing is left
//              unacknowledged; a printer that closes or resets first, with
//              bytes unacknowledged, is an I/O error (EIO), and bytes still
//              unacknowledged at the bound a time-out
#pragma once

#include "platform/posix/wait.h"

#include <stdint.h>

// Starts reaching the printer `setting` names (socket:...). False, with
// the errno, when the value is refused or no lookup can start; the reason
// is kept for standard error.
bool network_open(const char* setting, int* error);

// One byte, without blocking: 0 when the connection took it; EAGAIN while
// the printer is still being reached or takes nothing; otherwise the errno,
// with the reason kept for standard error.
int network_write(uint8_t byte);

// Waits until the printer may be reached further or take a byte, a wake-up
// comes or `left_ms` pass.
WaitResult network_wait(int64_t left_ms);

// Notes for standard error where the time-out came: the lookup, the
// connection or a byte.
void network_note_timed_out(int timeout_ms);

// At the end: the wait for the printer's acknowledgement, at most
// `timeout_ms`, then the connection closed. After each wake-up
// `stop_waiting` may end the wait at once, leaving the bytes to the
// system. Returns 0, EIO or ETIMEDOUT, with the reason kept for standard
// error. Safe to call twice, and when nothing was reached.
int network_finish(int timeout_ms, bool (*stop_waiting)());

// For --status: reaches the printer `setting` names within `timeout_ms`,
// sends nothing and closes again, and says on standard output whether it
// accepts a connection:
//   LPT1: socket://HOST:PORT, a network printer
//   state: accepts a connection (ADDRESS port PORT) | REASON
// (the labels are platform/host/status_report.h's)
// `stop_waiting` is asked after each wake-up, as in network_finish; when
// it ends the wait, nothing is said. Returns the printer status a byte
// would get (platform/printer.h): kPrinterAccepted when it accepts one,
// time-out when it is refused, unreachable or unknown or does not answer
// in time, an I/O error when the value is refused.
uint8_t network_printer_status(const char* setting, int timeout_ms, bool (*stop_waiting)());
