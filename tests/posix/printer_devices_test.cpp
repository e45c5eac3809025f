// Which paths name printer devices, for the hint about the lp group.
#include "platform/posix/printer_devices.h"

#include <gtest/gtest.h>

namespace {

TEST(PrinterDevices, OnlyThePrinterDevicesByName) {
    struct Case {
        const char* path;
        bool printer;
    };
    // The whole path has to match: "/dev/lp" lacks the number, "/dev/lp0x" and "/dev/usb/lp0/" go
    // on after it, and "/tmp/dev/lp0" holds a device's path only further in.
    const Case cases[] = {
        {"/dev/usb/lp0", true}, {"/dev/usb/lp12", true}, {"/dev/lp0", true},     {"/dev/parport1", true},
        {"/dev/lp", false},     {"/dev/lp0x", false},    {"/dev/ttyS0", false},  {"/dev/kmsg", false},
        {"/dev/usb/hiddev0", false}, {"lp0", false},     {"/tmp/dev/lp0", false}, {"/dev/usb/lp0/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(printer_device_path(c.path), c.printer) << c.path;
}

}  // namespace
