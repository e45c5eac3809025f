// What --status says of printer port 1 on standard output, one line each,
// in this order:
//   LPT1: WHERE            what LPT1 leads to and what kind of port it is
//   maker: TEXT            the printer's IEEE 1284 device ID, where the
//   model: TEXT            port's driver gives one (platform/host/
//   command sets: TEXT     device_id.h); a part the ID lacks is left out
//   ESC/P: yes|no          whether the command sets include an ESC/P dialect
//   state: WORDS           the printer's state (platform/host/
//                          printer_state.h) or what can be said of the port
// The exit status is the one a byte sent there would get: 0, or the run-
// time error of its state (24, 27, 57). Nothing is sent.
//
// Pure: the platform writes each line through `write`.
#pragma once

#include "platform/host/printer_state.h"

#include <stddef.h>
#include <stdint.h>

using StatusWriter = void (*)(const char* label, const char* text, size_t length);

// The option (--status), and what the help says of it.
constexpr char kStatusOption[] = "status";
constexpr char kStatusHelp[] =
    "--status says what LPT1 leads to and what state the printer is in, and\n"
    "sends nothing; its exit status is the one a byte sent there would get.\n"
    "\n";

constexpr char kStatusPortLabel[] = "LPT1";
constexpr char kStatusStateLabel[] = "state";

// The lines of the device ID `id` (maker, model, command sets, ESC/P), each
// through `write`.
void status_report_device_id(const char* id, size_t length, StatusWriter write);

// Whether a device's driver said its printer's status lines.
enum class DriverLines : uint8_t { not_said, said };

// The state line of a printer device, from the status `lines` its driver
// said (platform/host/printer_state.h), or kStatusNotSaid, through `write`;
// returns the status --status ends with: 0 for a printer that is ready or
// cannot tell, else what a byte would get.
uint8_t status_report_device_state(DriverLines said, uint8_t lines, StatusWriter write);

// The words for a port that cannot be asked (a spooler command): its bytes
// go on elsewhere.
constexpr char kStatusCannotBeAsked[] = "cannot be asked: the command takes the bytes on";

// The states both platforms name alike: a device whose driver does not say
// its printer's status lines, a file a run will make, a file a run can
// append to, and a value of LPT1 a run refuses before any byte.
constexpr char kStatusNotSaid[] = "not said by its driver";
constexpr char kStatusNotThereYet[] = "not there yet: a run makes it";
constexpr const char* kStatusFileReady = kPrinterReadyWords;
constexpr char kStatusRefused[] = "refused";
