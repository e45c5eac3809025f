/*
 * Turns a Windows error into the BIOS printer status in two ways: in detail for an open or write,
 * and more coarsely for the end of the run.
 */
#include "platform/windows/port_status.h"

#include "platform/printer.h"

uint8_t printer_status_from_windows_error(uint32_t error) {
    switch (error) {
    case 0:
        return kPrinterAccepted;
    case kWindowsDiskFull:
    case kWindowsHandleDiskFull:
    case kWindowsOutOfPaper:
        return kPrinterOutOfPaper;
    case kWindowsFileNotFound:
    case kWindowsPathNotFound:
    case kWindowsBadNetPath:
    case kWindowsBadNetName:
    case kWindowsInvalidPrinterName:
    case kWindowsNotReady:
    case kWindowsDeviceNotExisting:
    case kWindowsSharingViolation:
    case kWindowsSemaphoreTimeOut:
    case kWindowsWaitTimeOut:
    case kWindowsTimeOut:
    case kWindowsOperationAborted:
        return kPrinterTimeOut;
    // An error without a case above lands here, such as 87 or 123.
    default:
        return kPrinterIoError;
    }
}

// The same error can differ from the mapping above: 112 (disk full) is out of paper there and an
// I/O error here.
uint8_t printer_status_at_finish(uint32_t error) {
    if (error == 0) return kPrinterAccepted;
    if (error == kWindowsWaitTimeOut) return kPrinterTimeOut;
    return kPrinterIoError;
}
