#include "platform/posix/printer_status.h"

#include "platform/printer.h"

#include <errno.h>

uint8_t printer_status_from_errno(int error) {
    switch (error) {
    case 0:
        return kPrinterAccepted;
    case ENOSPC:
    case EFBIG:  // a capture file at the file-size limit, a disk full for this run
        return kPrinterOutOfPaper;
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETIMEDOUT:
        return kPrinterTimeOut;
    default:
        return kPrinterIoError;
    }
}
