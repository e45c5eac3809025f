// How long a byte, or the drain, may wait at a port: LPT1_TIMEOUT, but at
// a printer device that is still sending the byte before, its transfer
// time up to a small bound.
#include "platform/posix/port_device.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceWaitBound, GivesATransferItsTimeOnlyAfterADeviceTookAByte) {
    struct Case {
        int timeout_ms;
        DeviceKind device;
        ByteTaken taken;
        int bound_ms;
    };
    const Case cases[] = {
        {0, DeviceKind::character, ByteTaken::yes, kTransferBoundMs},
        {50, DeviceKind::character, ByteTaken::yes, kTransferBoundMs},
        {kTransferBoundMs, DeviceKind::character, ByteTaken::yes, kTransferBoundMs},
        {3000, DeviceKind::character, ByteTaken::yes, 3000},
        // Nothing is under way before the first byte: a printer that takes
        // none is given up at once.
        {0, DeviceKind::character, ByteTaken::not_yet, 0},
        // A file or FIFO has every byte it took.
        {0, DeviceKind::file_or_fifo, ByteTaken::yes, 0},
        {50, DeviceKind::file_or_fifo, ByteTaken::yes, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device_wait_bound_ms(c.timeout_ms, c.device, c.taken), c.bound_ms)
            << c.timeout_ms << " ms, device " << static_cast<int>(c.device) << ", taken "
            << static_cast<int>(c.taken);
    }
    EXPECT_LE(kTransferBoundMs, 100);
}

}  // namespace
