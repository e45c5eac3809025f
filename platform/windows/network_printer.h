// A network printer as printer port 1 on Windows: LPT1=socket://HOST[:PORT]
// (platform/host/network_target.h), over one TCP connection with Winsock.
// The port's operations (port.h) call these for such a target, in the
// port's own steps: while the printer is looked up or connected, a byte is
// `waiting` on network_event(), so the byte's bound and the console's
// control events hold for it as for any byte.
//
//   reached    looked up (GetAddrInfoExW, overlapped, so that a resolver
//              that does not answer is given up at the bound) and connected
//              within LPT1_TIMEOUT of the first byte; refused, unreachable
//              or unknown is a time-out (ERROR_TIMEOUT), with the reason
//   a byte     sent without blocking; a reset is an I/O error
//   the end    the sending side closed, then a wait, at most LPT1_TIMEOUT,
//              until the printer has acknowledged every byte where Windows
//              tells (SIO_TCP_INFO: the closing FIN acknowledged), or else
//              until the printer closes its side; its reset is an I/O error,
//              and no answer at the bound a time-out
#pragma once

#include "platform/windows/port.h"
#include "platform/windows/text_output.h"

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

// Starts reaching the printer `setting` (socket:..., `length` bytes)
// names. 0, or the error, with the reason kept for standard error.
DWORD network_open(const char* setting, size_t length);

// The port's steps for a byte (port.h): sent at once when connected;
// waiting on network_event() while the printer is looked up or connected,
// and tried again once it is signalled.
PortStep network_write(uint8_t character, DWORD* error);
HANDLE network_event();

// Nothing of the byte is under way where the system could still take it:
// a byte still waiting for the lookup or the connection is given up
// (not_taken), unless a last look finds the printer reached, and the byte
// is sent then.
PortStep network_write_cancel(uint8_t character, DWORD* error);

// Notes where the time-out came: the lookup, the connection or a byte.
void network_note_timed_out();

// At the end: the wait for the printer, at most `timeout_ms`; a console
// control event ends it at once, leaving the bytes to the system. 0,
// WAIT_TIMEOUT (a time-out at the end, platform/windows/port_status.h) or the
// Winsock error, with the reason kept. Safe to call
// twice, and when nothing was reached.
DWORD network_finish(int timeout_ms);

// Writes the line kept, if any, about `setting`:
//   PROGRAM: LPT1 SETTING: REASON
void network_report(const char* setting, size_t length, int timeout_ms);

// For --status: reaches the printer `setting` names within `timeout_ms`,
// sends nothing and closes again, and says into `text` (platform/host/
// status_report.h) whether it accepts a connection:
//   LPT1: SETTING, a network printer
//   state: accepts a connection (ADDRESS port PORT)   or   state: REASON
// A console control event ends the wait, and nothing is said then. Returns
// the printer status a byte would get (platform/printer.h).
uint8_t network_printer_status(TextOutput& text, const char* setting, size_t length, int timeout_ms);
