// What --status says, on both hosted platforms: one line for each fact,
// "WHAT: VALUE", on standard output, and the exit status a byte sent now
// would end the run with.
//
//   LPT1: \\.\LPT1, a device         what LPT1 leads to, and what it is
//   state: out of paper              its state, in the words of
//                                    platform/host/printer_state.h where
//                                    the printer says one
//   device ID: MFG:...;CMD:...;      a device's IEEE 1284 ID, where the
//   maker: EPSON                     driver gives it, and what it says
//   model: LQ-570                    (platform/host/device_id.h)
//   command sets: ESCPL2,BDC
//   ESC/P: yes
//
// Pure: the caller asks the port and writes the lines.
#pragma once

#include <stdint.h>

// The exit status for the printer status `status` (platform/printer.h): the
// run-time error a byte would be refused with, out of paper first (27),
// then an I/O error (57), then a time-out (24); 0 when it would be taken.
uint8_t status_report_exit(uint8_t status);

// The words of the lines' first parts, and of the states that are no
// printer's.
constexpr char kStatusTargetKey[] = "LPT1: ";
constexpr char kStatusStateKey[] = "state: ";
constexpr char kStatusDeviceIdKey[] = "device ID: ";
constexpr char kStatusMakerKey[] = "maker: ";
constexpr char kStatusModelKey[] = "model: ";
constexpr char kStatusCommandSetsKey[] = "command sets: ";
constexpr char kStatusEscpKey[] = "ESC/P: ";
constexpr char kStatusNotAsked[] = "not known: it cannot be asked";
