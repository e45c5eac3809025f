// Run-time errors: the numbers a failing service raises and the program
// positions that name the failing step. The run frame reports them
// (raise_run_time_error in common/run_frame.h); the services only need the
// two types to say what failed and where.
#pragma once

#include <stdint.h>

// The run-time error numbers the services raise.
enum class RunTimeError : uint8_t {
    invalid_argument = 5,   // character from code outside 0 to 255
    overflow = 6,           // arithmetic overflow
    division_by_zero = 11,  // division by zero
    out_of_storage = 14,    // no string storage left
    printer_time_out = 24,
    printer_out_of_paper = 27,
    printer_io_error = 57,
    critical_error_first = 150,  // 150 + the DOS critical-error code
    critical_error_last = 162,   // a general failure, and every code past it
};

// Names the step of a main flow whose service call failed; shown in the
// error report after "pgm-ctr:".
struct ProgramPosition {
    uint16_t value;
};
