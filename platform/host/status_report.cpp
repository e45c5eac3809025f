#include "platform/host/status_report.h"

#include "platform/printer.h"

namespace {

constexpr uint8_t kExitTimeOut = 24;
constexpr uint8_t kExitOutOfPaper = 27;
constexpr uint8_t kExitIoError = 57;

}  // namespace

uint8_t status_report_exit(uint8_t status) {
    if (status & kPrinterOutOfPaper) return kExitOutOfPaper;
    if (status & kPrinterIoError) return kExitIoError;
    if (status & kPrinterTimeOut) return kExitTimeOut;
    return 0;
}
