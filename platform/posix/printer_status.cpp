#include "platform/posix/printer_status.h"

#include "platform/printer.h"

#include <errno.h>

uint8_t printer_status_from_errno(int error) {
    switch (error) {
    case 0:
        return kPrinterAccepted;
    case ENOSPC:
        return kPrinterOutOfPaper;
    case ENOENT:
    case ENXIO:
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
