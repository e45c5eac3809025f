// What a host error means to the BIOS printer status.
#pragma once

#include <stdint.h>

// The printer status bits for the errno of a failed open or write of the
// port (0: the byte was accepted, kPrinterAccepted):
//   ENOSPC, EFBIG                            out of paper (0x20)
//   ENOENT, ENXIO, ENODEV, EAGAIN,           time-out (0x01): no port, nothing
//   ETIMEDOUT                                on the other end (a printer
//                                            unplugged while its device
//                                            stays), or no byte taken in time
//   everything else (EIO, EPIPE, EACCES, …)  I/O error (0x08)
uint8_t printer_status_from_errno(int error);
