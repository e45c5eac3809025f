// What a Windows parallel port driver says of its printer (the Status of
// IOCTL_PAR_QUERY_INFORMATION's PAR_QUERY_INFORMATION), read as the
// parallel port's status lines, so that the rule both hosted platforms
// share judges it (platform/host/printer_state.h):
//
//   PARALLEL_PAPER_EMPTY                   PE set: out of paper
//   PARALLEL_SELECTED, and none of         SELECT set
//   PARALLEL_OFF_LINE, _POWER_OFF,
//   _NOT_CONNECTED
//   PARALLEL_OFF_LINE, PARALLEL_POWER_OFF, SELECT clear: off line, as a
//   PARALLEL_NOT_CONNECTED, or no          BIOS finds no printer
//   PARALLEL_SELECTED
//   PARALLEL_BUSY, _INIT, _AUTOFEED        nothing: a busy printer is one
//                                          that takes no byte, which the
//                                          wait itself shows
//
// The driver reports no fault line of its own, so the no-error line is
// always set: the answer is out of paper, off line or ready.
//
// Pure code: it builds and is tested on every host, so the control code and
// the bits are named here (ntddpar.h's values, checked against that header
// in the Win32 build).
#pragma once

#include <stdint.h>

// CTL_CODE(FILE_DEVICE_PARALLEL_PORT, function, METHOD_BUFFERED,
// FILE_ANY_ACCESS).
enum ParallelControl : uint32_t {
    kParallelQueryInformation = 0x00160004,  // IOCTL_PAR_QUERY_INFORMATION
    kParallelQueryDeviceId = 0x0016000C,     // IOCTL_PAR_QUERY_DEVICE_ID
};

enum ParallelStatus : uint8_t {
    kParallelInit = 0x01,          // PARALLEL_INIT
    kParallelAutofeed = 0x02,      // PARALLEL_AUTOFEED
    kParallelPaperEmpty = 0x04,    // PARALLEL_PAPER_EMPTY
    kParallelOffLine = 0x08,       // PARALLEL_OFF_LINE
    kParallelPowerOff = 0x10,      // PARALLEL_POWER_OFF
    kParallelNotConnected = 0x20,  // PARALLEL_NOT_CONNECTED
    kParallelBusy = 0x40,          // PARALLEL_BUSY
    kParallelSelected = 0x80,      // PARALLEL_SELECTED
};

// The status lines (platform/host/printer_state.h's PortLine bits) for the
// driver's `status`.
uint8_t port_lines_from_parallel_status(uint8_t status);
