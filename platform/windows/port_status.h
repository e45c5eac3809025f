// What a Windows error means to the BIOS printer status.
//
// Pure code: it builds and is tested on every host, so the Windows error
// numbers it maps are named here (winerror.h's values, checked against that
// header in the Win32 build of the port).
#pragma once

#include <stdint.h>

enum WindowsError : uint32_t {
    kWindowsFileNotFound = 2,           // ERROR_FILE_NOT_FOUND
    kWindowsPathNotFound = 3,           // ERROR_PATH_NOT_FOUND
    kWindowsNotReady = 21,              // ERROR_NOT_READY
    kWindowsOutOfPaper = 28,            // ERROR_OUT_OF_PAPER
    kWindowsSharingViolation = 32,      // ERROR_SHARING_VIOLATION
    kWindowsHandleDiskFull = 39,        // ERROR_HANDLE_DISK_FULL
    kWindowsBadNetPath = 53,            // ERROR_BAD_NETPATH
    kWindowsDeviceNotExisting = 55,     // ERROR_DEV_NOT_EXIST
    kWindowsBadNetName = 67,            // ERROR_BAD_NET_NAME
    kWindowsInvalidParameter = 87,      // ERROR_INVALID_PARAMETER
    kWindowsInvalidName = 123,          // ERROR_INVALID_NAME
    kWindowsDiskFull = 112,             // ERROR_DISK_FULL
    kWindowsSemaphoreTimeOut = 121,     // ERROR_SEM_TIMEOUT
    kWindowsWaitTimeOut = 258,          // WAIT_TIMEOUT
    kWindowsOperationAborted = 995,     // ERROR_OPERATION_ABORTED
    kWindowsInvalidPrinterName = 1801,  // ERROR_INVALID_PRINTER_NAME
    kWindowsTimeOut = 1460,             // ERROR_TIMEOUT
};

// The printer status bits for the Windows error of a failed open or write
// of the port (0: the byte was accepted, kPrinterAccepted):
//   ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL,    out of paper (0x20)
//   ERROR_OUT_OF_PAPER
//   ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, time-out (0x01): no port,
//   ERROR_BAD_NETPATH, ERROR_BAD_NET_NAME,      nothing on the other end,
//   ERROR_INVALID_PRINTER_NAME,                 another run holding it for
//   ERROR_NOT_READY, ERROR_DEV_NOT_EXIST,       the whole time-out, or no
//   ERROR_SHARING_VIOLATION, ERROR_SEM_TIMEOUT, byte taken in time (the
//   WAIT_TIMEOUT, ERROR_TIMEOUT,                last: a write cancelled by
//   ERROR_OPERATION_ABORTED                     this program)
//   everything else (ERROR_ACCESS_DENIED,       I/O error (0x08)
//   ERROR_WRITE_FAULT, ERROR_GEN_FAILURE,
//   ERROR_INVALID_NAME of a path Windows would
//   take for a device, …)
uint8_t printer_status_from_windows_error(uint32_t error);

// The printer status for the Windows error with which the port was given
// back at the end (0: it took everything). A document the spooler did not
// take at its end (EndDocPrinter failed) is lost whatever the reason, as a
// spooler command that failed is on POSIX: an I/O error (0x08). WAIT_TIMEOUT,
// which no spooler gives, is this program's own wait at the end that ran
// out (a network printer that did not answer for the last bytes in time): a
// time-out (0x01).
uint8_t printer_status_at_finish(uint32_t error);
