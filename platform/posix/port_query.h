// --status on this host: what LPT1 leads to and what state it is in, on
// standard output (platform/host/status_report.h), without sending a byte
// or starting a command:
//   a printer device   its device ID where the driver gives it, and its
//                      state where the driver says its status lines
//   a file             that it is one (or will be made), or why it cannot
//                      be written
//   a FIFO             whether a program is reading it
//   |COMMAND           that it cannot be asked
//   unset              the default device there is, or that there is none
// A device that cannot be opened says why, as a run would.
#pragma once

#include <stdint.h>

// Writes the lines and returns the BIOS printer status (platform/
// printer.h) a byte sent there would meet: accepted, or the state's. A
// port that must be asked over a connection (a CUPS queue) is given
// `timeout_ms`, LPT1_TIMEOUT, to answer.
uint8_t port_query_show(int timeout_ms);
