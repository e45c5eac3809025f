// Printer port 1 on this host. The environment variable LPT1 says where it
// goes, as a DOS emulator's configuration would:
//   a path      a printer device (/dev/usb/lp0, /dev/lp0) or a file, opened
//               for appending; a file is created if missing, except on the
//               filesystem of /dev; a file or FIFO is locked for the run
//   |COMMAND    a spooler or filter, run by /bin/sh -c with the bytes on its
//               standard input; its last lines are kept for standard error
//   cups:NAME   the CUPS queue NAME, one raw job followed until it printed
//   socket://HOST[:PORT]  a network printer's raw port, one TCP connection
//               whose bytes are waited for until acknowledged
//               (platform/host/network_target.h)
//   unset       the first of /dev/usb/lp0 and /dev/lp0 that exists
// A byte that the port does not take is waited for up to LPT1_TIMEOUT
// seconds (20 by default, as a PC BIOS waits); a device is written without
// blocking, so its driver never makes a wait of its own (the parallel
// driver's sleep at a fault is kept out: platform/posix/port_device.h).
// A printer device is drained before it is closed, within the same bound,
// and where its driver says the printer's status lines, a byte that waits
// too long is judged by them (platform/host/printer_state.h).
#pragma once

#include "platform/posix/diagnostics.h"
#include "platform/posix/wait.h"

#include <stdint.h>

// Reads LPT1_TIMEOUT, at start, before anything is drawn or sent
// (platform/host/port_setting.h). False when its value is refused: the line
// that says so is on standard error.
bool port_read_timeout();

// LPT1_TIMEOUT, in milliseconds, once read.
int port_timeout_ms();

// Opens the port LPT1 names. False, with the errno, when it cannot be
// reached; the reason is kept for standard error. `stop_waiting` is asked
// while a CUPS scheduler's answer is waited for: true gives up at once,
// with EINTR and no reason kept.
bool port_open(int* error, bool (*stop_waiting)());
bool port_is_open();

// How long the next byte, or the drain, may wait: LPT1_TIMEOUT, or the
// transfer time of the byte before it at a printer device
// (device_wait_bound_ms()).
int port_byte_wait_ms();

// One write of `byte` that never blocks: 0 when the port took it, otherwise
// the errno (EAGAIN when the port is busy, EINTR when a signal came first).
int port_write(uint8_t byte);

// Waits until the port may take a byte, a wake-up comes or `left_ms` pass;
// `last` is how the previous wait for this byte ended.
WaitResult port_wait(WaitResult last, int64_t left_ms);

// What a wait that ran out means, noted for standard error: the printer's
// state where its driver says it, otherwise that no byte (or, at the
// drain, not the last bytes) was taken in time. Returns the BIOS printer
// status (platform/printer.h).
enum class Waited : uint8_t { byte, drain };
uint8_t port_judge_timed_out(Waited waited);

// What a write that failed with `error` (not EAGAIN or EINTR) means, noted
// for standard error where the errno alone would not say it: a printer
// that has gone, or one whose driver fails the write for a state its
// status lines name. Returns the BIOS printer status.
uint8_t port_judge_refused(int error);

// At the end, before port_finish(): a printer device is given until
// port_byte_wait_ms() to send what it was given. Returns the BIOS printer
// status: accepted, or as a byte that waited too long.
uint8_t port_drain();

// At the end: the port closed and a spooler command waited for, up to the
// time-out; a command still running then, or stopped for wanting the
// terminal, is ended. After each wake-up `stop_waiting` may end the wait
// early, leaving the command to finish its job alone. Returns 0, the errno
// of a file whose close failed, or EIO when the command failed, had to be
// ended, or could not be waited for.
int port_finish(bool (*stop_waiting)());

// Writes what there is to say on standard error: the line about a port that
// could not be reached, how it went on (unlocked), the command's last lines
// (each after the program's name), and how the command failed.
void port_report();
