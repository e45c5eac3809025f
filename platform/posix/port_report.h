// The lines that say why printer port 1 could not be reached or failed.
// They are kept while the run goes on and written to standard error at its
// end, once the terminal is given back:
//   PROGRAM: LPT1 PATH: REASON            the port was not reached, or gave
//   PROGRAM: LPT1 command COMMAND: REASON up (the first reason only)
//   PROGRAM: LPT1 REASON                  LPT1 names no port at all
//   PROGRAM: LINE                         each line the command wrote
//   PROGRAM: LPT1 command COMMAND: FAILURE  how the command failed
#pragma once

#include "platform/posix/diagnostics.h"
#include "platform/posix/port_target.h"

#include <stddef.h>

// What is kept of the command's own output.
constexpr size_t kCommandOutputLimit = 4096;

// Writes at once the line that refuses LPT1_TIMEOUT's value `value`.
void port_report_refused_timeout(const char* value);

// The port the lines name; its name must last for the run.
void port_report_set_target(PortTarget target);

// Why the port could not be reached or gave up, printf-style; only the
// first reason is kept, as the others follow from it.
[[gnu::format(printf, 1, 2)]] void port_report_unreachable(const char* format, ...);

// How the command failed, printf-style.
[[gnu::format(printf, 1, 2)]] void port_report_command_failed(const char* format, ...);

// What the command wrote to its standard output and error, up to
// kCommandOutputLimit bytes.
void port_report_command_output(const char* bytes, size_t length);

// Writes the lines kept, in the order above, and forgets them.
void port_report_write(CursorAt cursor);
