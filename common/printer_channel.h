// The printer channel: items sent to printer port 1 through the BIOS printer
// service, with the count of bytes on the current printer line, in printer
// sequences that the printer gets whole.
#pragma once

#include "common/byte_string.h"
#include "common/run_time_error.h"

#include <stdint.h>

constexpr uint16_t kPrinterWidth = 80;

// Column 0, width 80.
void printer_channel_start();

// What printer port 1 reports when it is given back: the status of what it
// still had to do (a spooler that fails after taking the bytes reports that
// here), and the position of the last byte the printer took, where such a
// fault is shown, as a refused byte's would be.
struct PortEnd {
    uint8_t status;
    ProgramPosition last_sent;
};

// At the end: gives printer port 1 back and returns what it reports. It
// raises nothing: the normal end, which calls it once, judges the status.
PortEnd printer_channel_finish();

// A printer sequence: the items from printer_sequence_begin() to
// printer_sequence_end(), which the printer must get all of or none of (an
// ESC and the command after it, a command and its parameter). The break
// test runs when a sequence begins, never inside one, and the platform is
// told where each begins and ends, so that no other end cuts one either: a
// sequence that has begun is finished first, each byte waited for as long
// as the printer service waits. Only a byte the printer refuses cuts it, and
// raises its error.
void printer_sequence_begin();
void printer_sequence_end();

// Line fit test, then every byte of `item`, each accepted before the next. A
// refused byte raises its run-time error at `position`.
void printer_send(ByteString item, ProgramPosition position);

// The run-time error a status byte stands for, or nothing (false) when the
// byte was accepted.
bool printer_status_error(uint8_t status, RunTimeError* error);
