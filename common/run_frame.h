// The run frame: program start, the begin step, the break test, run-time
// errors and the one normal end every run leaves through.
#pragma once

#include "common/run_time_error.h"

#include <stdint.h>

// The exit status of a run: 0 for a normal end (END, a break, an answer that
// was not yes), 1 for a failed start-up check, the error number after an
// error report.
constexpr uint8_t kExitNormal = 0;
constexpr uint8_t kExitStartupCheckFailed = 1;

using MainFlow = void (*)();

// Installs the handlers, makes the start-up checks, starts the console and
// the printer channel, then runs `main_flow` and ends through the normal end.
[[noreturn]] void program_start(MainFlow main_flow);

// The first call of every main flow: empties the string storage and drops a
// break request made while the program was starting.
void begin_step();

// Returns at once unless the user has pressed Ctrl-Break since the last test;
// then throws away the keys typed ahead and makes the normal end.
void break_test();

// Shows the error report for `error` at `position` and makes the normal end.
[[noreturn]] void raise_run_time_error(RunTimeError error, ProgramPosition position);

// END: gives back what program start took and ends the process. Every run
// enters it once. When a run that was to end with kExitNormal finds that the
// printer port fails only as it is given back, the normal end shows that
// error report itself and ends with its error.
[[noreturn]] void normal_end(uint8_t exit_status = kExitNormal);

// Defined once by each program: program_start with its main flow. The
// platform's entry point calls it.
[[noreturn]] void program_entry();
