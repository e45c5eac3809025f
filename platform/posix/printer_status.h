// What a host error means to the BIOS printer status.
#pragma once

#include <stdint.h>

// The printer status bits for the errno of a failed open or write of the
// port (0: the byte was accepted, kPrinterAccepted):
//   ENOSPC, EFBIG                            out of paper (0x20)
//   ENOENT, ENXIO, EAGAIN, ETIMEDOUT         time-out (0x01): no port, nothing
//                                            on the other end, or no byte
//                                            taken in time
//   everything else (EIO, EPIPE, EACCES, …)  I/O error (0x08)
uint8_t printer_status_from_errno(int error);
