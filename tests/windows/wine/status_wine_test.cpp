// --status under wine: what LPT1 leads to and its state, on standard
// output, with the exit status a byte would get, and nothing sent.
// Wine's devices answer no parallel port question and its queues (the
// suite's CUPS scheduler, reached through winspool) report no printer
// state, so what shows here is the kind of target, a system error where
// the target cannot be reached, and a ready queue with its jobs.
#include "wine_run.h"

#include "tests/posix/fake_network_printers.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kNodorlprint = NODORLPRINT_EXE;

struct StatusCase {
    const char* name;
    std::string lpt1;  // "" leaves LPT1 unset
    int status;
    std::string output;
};

class StatusTest : public WineFixture {
protected:
    void check(const StatusCase& c) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> environment = wine_environment();
        if (!c.lpt1.empty()) environment.push_back("LPT1=" + c.lpt1);
        std::string out;
        EXPECT_EQ(run_command({WINE_PROGRAM, kNodorlprint, "--status"}, &out, environment), c.status);
        EXPECT_EQ(out, c.output);
    }
};

TEST_F(StatusTest, EachKindOfTargetSaysWhatItIsAndSendsNothing) {
    const std::string missing = windows_path(dir_.path("missing.prn"));
    ASSERT_TRUE(write_capture("kept\r\n"));
    const StatusCase cases[] = {
        {"file", windows_path(capture_), 0,
         "LPT1: " + windows_path(capture_) + ", a file\r\nstate: ready\r\n"},
        {"file not there yet", missing, 0,
         "LPT1: " + missing + ", a file\r\nstate: not there yet: a run makes it\r\n"},
        // Windows programs run no commands: the name is a file's that
        // Windows refuses, as a run's first byte would be.
        {"command", "|sort", 57, "LPT1: |sort, a file\r\nstate: Invalid name.\r\n"},
        {"no such device", "\\\\.\\LPT9", 24, "LPT1: \\\\.\\LPT9, a device\r\nstate: File not found.\r\n"},
        {"device name refused", "CON", 57, "LPT1: CON, not a file: Windows would take it for the device CON\r\nstate: refused\r\n"},
        {"empty queue name", "printer:", 57, "LPT1: printer:, an empty printer name\r\nstate: refused\r\n"},
        {"no such queue", "printer:Nowhere", 24,
         "LPT1: printer Nowhere, a Windows printer queue\r\nstate: Invalid printer name.\r\n"},
    };
    for (const StatusCase& c : cases) check(c);
    EXPECT_EQ(read_file(capture_), "kept\r\n");
    EXPECT_NE(access(dir_.path("missing.prn").c_str(), F_OK), 0) << "--status makes no file";
}

// The prefix's LPT1 device leads to a file: it is opened as a run opens
// it, and its driver, no parallel port's, does not say the printer's state.
TEST_F(StatusTest, TheLpt1DeviceIsOpenedButItsDriverSaysNoState) {
    ASSERT_TRUE(write_capture(""));
    Lpt1Device device(capture_);
    check({"LPT1 device", "", 0, "LPT1: \\\\.\\LPT1, a device\r\nstate: not said by its driver\r\n"});
    EXPECT_EQ(printed(), "");
}

TEST_F(StatusTest, AQueueSaysItsJobsAndItsState) {
    PrinterQueue queue("Status");
    ASSERT_TRUE(queue.exists()) << "the suite's CUPS scheduler has no queue " << queue.name();
    check({"queue", "printer:Status", 0, "LPT1: printer Status, a Windows printer queue\r\njobs: 0\r\nstate: ready\r\n"});
}

// A network printer is reached and let go again: its state is whether it
// accepts a connection, and a refusal gives the system's reason and 24.
TEST_F(StatusTest, ANetworkPrinterSaysWhetherItAcceptsAConnection) {
    FakePrinter printer(Family::ipv4, Behaviour::reads_everything);
    ASSERT_TRUE(printer.bound());
    std::string open = "socket://127.0.0.1:" + std::to_string(printer.port());
    check({"accepting", open, 0,
           "LPT1: " + open + ", a network printer\r\nstate: accepts a connection (127.0.0.1 port " +
               std::to_string(printer.port()) + ")\r\n"});
    EXPECT_EQ(printer.received(), "");

    int port = unused_port();
    std::string closed = "socket://127.0.0.1:" + std::to_string(port);
    std::vector<std::string> environment = wine_environment();
    environment.push_back("LPT1=" + closed);
    std::string out;
    EXPECT_EQ(run_command({WINE_PROGRAM, kNodorlprint, "--status"}, &out, environment), 24);
    // The system's own words for a refused connection follow, which wine
    // words its way, as Windows does its own.
    const std::string prefix = "LPT1: " + closed + ", a network printer\r\nstate: no connection to 127.0.0.1 port " +
                               std::to_string(port) + ": ";
    EXPECT_EQ(out.rfind(prefix, 0), 0u) << out;
    EXPECT_NE(out.find("refused", prefix.size()), std::string::npos) << "the system's words for the refusal: " << out;
}

}  // namespace
