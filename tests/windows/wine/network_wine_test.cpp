// The Windows programs at network printers under wine: a fake printer on
// the loopback interface that reads everything, and a port where none
// listens. Wine answers no SIO_TCP_INFO, so the end waits for the printer
// to close its side, which this one does once it has read everything.
#include "wine_run.h"

#include "tests/posix/fake_network_printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDorlprint = DORLPRINT_EXE;
const std::string kNodorlprint = NODORLPRINT_EXE;

// By address, and by name: the lookup of a name goes overlapped, as on
// Windows 8 and later.
TEST_F(WineFixture, APrinterThatReadsEverythingGetsTheWholeStream) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        FakePrinter printer(Family::ipv4, Behaviour::reads_everything);
        ASSERT_TRUE(printer.bound());
        RunOptions o = wine_options(kDorlprint, {}, {"LPT1=socket://" + std::string(host) + ":" +
                                                         std::to_string(printer.port()),
                                                     "LPT1_TIMEOUT=30"});
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
        s.type("y\r");
        ASSERT_TRUE(row_is(s, 6, kSecondQuestion)) << s.screen().text();
        s.type("y\r");
        EXPECT_EQ(exit_after_the_close_key(s), 0) << s.screen().text();
        EXPECT_EQ(printer.received(), kCondensedCompactStream);
        EXPECT_EQ(read_file(dir_.path("err")), "");
    }
}

TEST_F(WineFixture, APrinterThatRefusesTheConnectionIsATimeOutWithTheReason) {
    int port = unused_port();
    std::string target = "socket://127.0.0.1:" + std::to_string(port);
    RunOptions o = wine_options(kNodorlprint, {}, {"LPT1=" + target, "LPT1_TIMEOUT=30"});
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    EXPECT_EQ(exit_after_the_close_key(s), 24);
    EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\nError 24  at pgm-ctr: 25");
    std::string err = read_file(dir_.path("err"));
    // The system's own words follow, which wine words its way.
    const std::string prefix = "nodorlprint: LPT1 " + target + ": no connection to 127.0.0.1 port " +
                               std::to_string(port) + ": ";
    EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
    EXPECT_GT(err.size(), prefix.size() + 2) << "the system's message follows";
}

}  // namespace
