// What the core tests read of the shared services' own state: the output
// position, the typed line, the printer column, the string storage left and
// how often a run entered the normal end. Only a build with
// DORLPRINT_TEST_ACCESS declares and defines these, each beside the state it
// reads: the simulated PC's copy of the core (platform/sim), which the tests
// alone link. The programs' core has none of them.
#pragma once

#ifdef DORLPRINT_TEST_ACCESS

#include "common/byte_string.h"

#include <stdint.h>

struct OutputPosition {
    uint8_t row;     // 1 to 25
    uint8_t column;  // 1 to the width
};

// The console's output position.
OutputPosition console_output_position();

// The typed line of the last prompted input.
ByteString typed_line();

// Bytes sent since the last printer line end.
uint16_t printer_column();

// How many bytes the string storage still holds.
uint16_t string_storage_left();

// How many times the last run entered the normal end: once, however it ended.
uint8_t normal_end_entries();

#endif
