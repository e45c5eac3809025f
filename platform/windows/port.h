// Printer port 1 on Windows. The environment variable LPT1 says where it
// goes:
//   unset          the LPT1 device (\\.\LPT1), which is also where
//                  `net use LPT1: \\server\printer` sends a DOS-era
//                  program's bytes
//   printer:NAME   the Windows printer queue NAME, given the bytes as one
//                  RAW document, whose job is followed to the printer
//                  (platform/windows/job_follow.h)
//   socket://HOST[:PORT]  a network printer's raw port, over Winsock
//                  (platform/windows/network_printer.h)
//   \\.\NAME       that device
//   a path         a file, created if missing and appended to
// A byte that the port does not take is waited for up to LPT1_TIMEOUT
// seconds (20 by default, as a PC BIOS waits). The port is opened at the
// first byte and held to the end of the run. A device or file is shared for
// reading only, so the bytes of two runs never mix: the second finds the
// port busy and waits, at most LPT1_TIMEOUT, as for a byte.
#pragma once

#include "platform/windows/port_target.h"

#include <windows.h>

#include <stdint.h>

// Reads LPT1_TIMEOUT and LPT1, at start, before anything is drawn or sent
// (platform/host/port_setting.h). False when LPT1_TIMEOUT's value is
// refused: the line that says so is on standard error.
bool port_read_settings();

// How long a byte may wait, from LPT1_TIMEOUT.
int port_timeout_ms();

// Opens the port LPT1 names. 0, or the Windows error:
// ERROR_SHARING_VIOLATION while another run holds it, which is worth
// trying again; any other is kept for standard error.
DWORD port_open();
bool port_is_open();

// Where a byte given to the port is.
enum class PortStep : uint8_t {
    taken,      // the port has it
    waiting,    // the write is under way: wait on port_write_event()
    not_taken,  // the port gave it back untaken: try it again later
    failed,     // the write failed with the Windows error given
};

// Starts the write of `character`.
PortStep port_write(uint8_t character, DWORD* error);

// Signalled when the write under way has ended.
HANDLE port_write_event();

// After port_write_event() is signalled: how the write ended (waiting
// still, should the event have been set early).
PortStep port_write_result(DWORD* error);

// Cancels the write under way and waits until the system lets go of it:
// not_taken when it was cancelled, or how it ended first.
PortStep port_write_cancel(DWORD* error);

// Notes for standard error that the port was given up at the time-out:
// held by another run, or taking no byte.
void port_note_timed_out();

// A byte was not taken for the whole time-out: a parallel port's driver is
// asked why, as a BIOS reads the status lines then (out of paper, off
// line); any other port, or a ready printer, is one that takes no byte.
// The printer status (platform/printer.h), with the line noted for
// standard error.
uint8_t port_status_at_time_out();

// At the end: ends the queue's document and follows its job
// (platform/windows/job_follow.h), cancels a write still under way and
// closes the port. The printer status of what was still to be done: a
// document the spooler did not take, or a job that failed or is still
// queued, with the line noted for standard error. Safe to call twice.
uint8_t port_finish();

// What LPT1 names, as read at start.
const PortTarget& port_target();

// Writes what there is to say on standard error: the line about a port that
// could not be reached or a queue that failed, with the system's own
// message, or one that gave up. Called once at the end, after the console
// is given back.
void port_report();
