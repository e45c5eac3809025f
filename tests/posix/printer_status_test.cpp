// errno to the BIOS printer status, and what the core makes of it.
#include "common/printer_channel.h"
#include "platform/posix/printer_status.h"
#include "platform/printer.h"

#include <errno.h>
#include <gtest/gtest.h>

namespace {

// Sends a table of errno values through both steps of the error path: printer_status_from_errno
// turns a host error into a status byte, and printer_status_error turns that byte into the
// run-time error to report. Both results are compared for a row, so a failure shows which step
// went wrong. ENOENT, for instance, must become kPrinterTimeOut and then printer_time_out.
TEST(PrinterStatus, HostErrorsBecomeTheJudgedBits) {
    struct Case {
        int error;
        uint8_t status;
        RunTimeError reported;
    };
    const Case cases[] = {
        {ENOSPC, kPrinterOutOfPaper, RunTimeError::printer_out_of_paper},
        {EFBIG, kPrinterOutOfPaper, RunTimeError::printer_out_of_paper},
        {EIO, kPrinterIoError, RunTimeError::printer_io_error},
        {EPIPE, kPrinterIoError, RunTimeError::printer_io_error},
        {EACCES, kPrinterIoError, RunTimeError::printer_io_error},
        {EPERM, kPrinterIoError, RunTimeError::printer_io_error},
        {EROFS, kPrinterIoError, RunTimeError::printer_io_error},
        {EISDIR, kPrinterIoError, RunTimeError::printer_io_error},
        {EBADF, kPrinterIoError, RunTimeError::printer_io_error},
        {ENOENT, kPrinterTimeOut, RunTimeError::printer_time_out},
        {ENXIO, kPrinterTimeOut, RunTimeError::printer_time_out},
        {ENODEV, kPrinterTimeOut, RunTimeError::printer_time_out},
        {EAGAIN, kPrinterTimeOut, RunTimeError::printer_time_out},
        {ETIMEDOUT, kPrinterTimeOut, RunTimeError::printer_time_out},
    };
    for (const Case& c : cases) {
        uint8_t status = printer_status_from_errno(c.error);
        EXPECT_EQ(status, c.status) << "errno " << c.error;
        RunTimeError reported{};
        // The assertion ends the test when the status is not taken for an error, as `reported`
        // would then hold nothing worth comparing.
        ASSERT_TRUE(printer_status_error(status, &reported)) << "errno " << c.error;
        EXPECT_EQ(reported, c.reported) << "errno " << c.error;
    }
}

}  // namespace
