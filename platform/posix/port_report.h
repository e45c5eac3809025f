// The lines that say why printer port 1 could not be reached or failed.
// They are kept while the run goes on and written to standard error at its
// end, once the terminal is given back:
//   PROGRAM: LPT1 PATH: REASON            the port was not reached, or gave
//   PROGRAM: LPT1 command COMMAND: REASON up (the first reason only)
//   PROGRAM: LPT1 REASON                  LPT1 names no port at all
//   PROGRAM: LPT1 PATH: NOTE              how the port went on (unlocked)
//   PROGRAM: LPT1 command COMMAND: N bytes of its output left out
//   PROGRAM: LINE                         each line the command wrote, of
//                                         its last ones
//   PROGRAM: LPT1 command COMMAND: FAILURE  how the command failed
#pragma once

#include "platform/posix/diagnostics.h"
#include "platform/posix/output_tail.h"
#include "platform/posix/port_target.h"

#include <stddef.h>
#include <stdint.h>

// Writes at once the line that refuses LPT1_TIMEOUT's value `value`.
void port_report_refused_timeout(const char* value);

// The port the lines name; its name must last for the run.
void port_report_set_target(PortTarget target);

// Why the port could not be reached or gave up, printf-style; only the
// first reason is kept, as the others follow from it.
[[gnu::format(printf, 1, 2)]] void port_report_unreachable(const char* format, ...);

// How the port went on although something failed, printf-style.
[[gnu::format(printf, 1, 2)]] void port_report_note(const char* format, ...);

// How the command failed, printf-style.
[[gnu::format(printf, 1, 2)]] void port_report_command_failed(const char* format, ...);

// The last whole lines the command wrote to its standard output and error
// (up to kOutputTailBytes), after `left_out` bytes that are not shown.
void port_report_command_output(const char* lines, size_t length, uint64_t left_out);

// Writes the lines kept, in the order above, and forgets them.
void port_report_write();
