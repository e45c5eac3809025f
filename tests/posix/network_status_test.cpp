// What the network printer's status says, and the status a byte would get:
// it accepts a connection, refuses it, or LPT1 names none.
#include "platform/posix/network_printer.h"

#include "fake_network_printers.h"
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

namespace {

// Handed by status_of to network_printer_status as its last argument; it answers false on each
// call.
bool never_stop() { return false; }

struct Status {
    uint8_t status;
    std::string said;  // on standard output
};

// The status of `setting`, with standard output caught in a file.
Status status_of(const std::string& setting) {
    char path[] = "/tmp/network-status-XXXXXX";
    int caught = mkstemp(path);
    // The open descriptor keeps the unlinked file alive until close(caught), so no test leaves a
    // file in /tmp.
    unlink(path);
    int saved = dup(STDOUT_FILENO);
    // Text still buffered in stdout must go out before the descriptor is switched, or it would
    // land in the caught file and show up in `said`.
    fflush(stdout);
    dup2(caught, STDOUT_FILENO);
    Status result{network_printer_status(setting.c_str(), 5000, never_stop), ""};
    dup2(saved, STDOUT_FILENO);
    close(saved);
    char bytes[512];
    // The duplicated descriptor shares its file offset with `caught`, which stands after the
    // written text; pread takes the bytes from offset 0 regardless.
    ssize_t n = pread(caught, bytes, sizeof bytes, 0);
    close(caught);
    // A failed read gives -1, which as a size_t would be a huge length; it becomes an empty string
    // instead.
    result.said.assign(bytes, n > 0 ? static_cast<size_t>(n) : 0);
    return result;
}

TEST(NetworkPrinterStatus, SaysWhetherThePrinterAcceptsAConnection) {
    FakePrinter printer(Family::ipv4, Behaviour::reads_everything);
    ASSERT_TRUE(printer.bound());
    std::string port = std::to_string(printer.port());
    int free_port = unused_port();
    struct Case {
        std::string setting;
        uint8_t status;
        std::string said;
    };
    // The second setting has a space at each end that the expected text lacks. Port 0 lies below
    // the range 1 to 65535, so it expects kPrinterIoError, not the kPrinterTimeOut of a refused
    // connection.
    const Case cases[] = {
        {"socket://127.0.0.1:" + port, kPrinterAccepted,
         "LPT1: socket://127.0.0.1:" + port + ", a network printer\nstate: accepts a connection (127.0.0.1 port " +
             port + ")\n"},
        {" socket://127.0.0.1:" + std::to_string(free_port) + " ", kPrinterTimeOut,
         "LPT1: socket://127.0.0.1:" + std::to_string(free_port) + ", a network printer\nstate: no connection to 127.0.0.1 port " +
             std::to_string(free_port) + ": Connection refused\n"},
        {"socket://127.0.0.1:0", kPrinterIoError, "LPT1: socket://127.0.0.1:0, a network printer\nstate: names no port from 1 to 65535\n"},
    };
    for (const Case& c : cases) {
        Status got = status_of(c.setting);
        EXPECT_EQ(got.status, c.status) << c.setting;
        EXPECT_EQ(got.said, c.said) << c.setting;
    }
    EXPECT_EQ(printer.received(), "") << "nothing is sent";
}

}  // namespace
