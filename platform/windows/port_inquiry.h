// --status on Windows: what LPT1 leads to and what state it is in, on
// standard output (platform/host/status_report.h), asked of the port
// without a byte sent to it:
//   a device    opened as a run opens it, and its driver asked its paper
//               and off-line state and its device ID where it is a
//               parallel port's (platform/windows/parallel_query.h)
//   a queue     its printer's state (GetPrinter's Status) and its jobs
//   a file      that it is one, and whether it is there yet; a name
//               Windows refuses (a "|command", which Windows programs
//               here do not run) says why
#pragma once

// Writes the lines and ends the process with the exit status a byte would
// get: 0, 24, 27 or 57; 1 when standard output cannot take the lines.
[[noreturn]] void port_inquiry_run();
