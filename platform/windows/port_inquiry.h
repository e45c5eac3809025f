// --status on Windows: what LPT1 leads to and what state it is in, on
// standard output (platform/host/status_report.h), asked of the port
// without a byte sent to it:
//   a device    opened as a run opens it, and its driver asked its
//               device ID and its paper and off-line state where it is a
//               parallel port's (platform/windows/parallel_query.h)
//   a queue     its jobs and its printer's state (GetPrinter's Status)
//   a network   whether it accepts a connection within LPT1_TIMEOUT
//   printer     (platform/windows/network_printer.h)
//   a file      that it is one, and whether it is there yet; a name
//               Windows refuses (a "|command", which Windows programs
//               here do not run) says why
#pragma once

#include "platform/windows/text_output.h"

#include <stdint.h>

// Writes the lines into `text` and returns the BIOS printer status
// (platform/printer.h) a byte sent there would meet: accepted, or the
// state's.
uint8_t port_inquiry_show(TextOutput& text);
