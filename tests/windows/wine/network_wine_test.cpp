// The Windows programs at network printers under wine: fake printers on
// the loopback interface that read everything, read nothing, reset or
// chatter, and a port where none listens. Wine answers no SIO_TCP_INFO, so
// the end waits for the printer to close its side.
#include "wine_run.h"

#include "tests/posix/fake_network_printers.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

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

// LPT1_TIMEOUT=0 waits for nothing, but a printer reached at once (on the
// loopback interface) is looked at once more at the bound, in a run and in
// --status, as on POSIX.
TEST_F(WineFixture, AtNoTimeOutAPrinterReachedAtOnceIsUsed) {
    FakePrinter printer(Family::ipv4, Behaviour::reads_everything);
    ASSERT_TRUE(printer.bound());
    std::string target = "socket://127.0.0.1:" + std::to_string(printer.port());
    RunOptions o = wine_options(kNodorlprint, {}, {"LPT1=" + target, "LPT1_TIMEOUT=0"});
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    EXPECT_EQ(exit_after_the_close_key(s), 0) << s.screen().text();
    EXPECT_EQ(printer.received(), kResetStream);
    EXPECT_EQ(read_file(dir_.path("err")), "");

    FakePrinter asked(Family::ipv4, Behaviour::reads_everything);
    ASSERT_TRUE(asked.bound());
    std::vector<std::string> environment = wine_environment();
    target = "socket://127.0.0.1:" + std::to_string(asked.port());
    environment.insert(environment.end(), {"LPT1=" + target, "LPT1_TIMEOUT=0"});
    std::string out;
    EXPECT_EQ(run_command({WINE_PROGRAM, kNodorlprint, "--status"}, &out, environment), 0) << out;
    EXPECT_EQ(out.rfind("LPT1: " + target + ", a network printer\r\nstate: accepts a connection", 0), 0u) << out;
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
    // The system's own words for a refused connection follow, which wine
    // words its way ("Connection refused."), as Windows does its own.
    const std::string prefix = "nodorlprint: LPT1 " + target + ": no connection to 127.0.0.1 port " +
                               std::to_string(port) + ": ";
    EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
    EXPECT_NE(err.find("refused", prefix.size()), std::string::npos) << "the system's words for the refusal: " << err;
}

// Printers the fake printers do not play: one that talks without end and
// never closes (it sends as fast as the connection takes, until the test
// ends), and one that closes each connection as soon as it has accepted it.
enum class Manner : uint8_t { chatters, closes_at_once };

class RudePrinter {
public:
    explicit RudePrinter(Manner manner) : manner_(manner) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(listener_, 1) == 0;
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (bound_) serving_ = std::thread([this] { serve(); });
    }
    ~RudePrinter() {
        stop_ = true;
        if (serving_.joinable()) serving_.join();
        close(listener_);
    }
    bool bound() const { return bound_; }
    int port() const { return port_; }

private:
    void serve() {
        pollfd ready{listener_, POLLIN, 0};
        while (!stop_ && poll(&ready, 1, 50) <= 0) {
        }
        if (stop_) return;
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        const char chatter[256] = {};
        while (manner_ == Manner::chatters && !stop_) {
            pollfd writable{connection, POLLOUT, 0};
            if (poll(&writable, 1, 50) > 0 && send(connection, chatter, sizeof chatter, MSG_NOSIGNAL) < 0) break;
        }
        close(connection);
    }

    Manner manner_;
    int listener_ = -1;
    int port_ = 0;
    bool bound_ = false;
    std::atomic<bool> stop_{false};
    std::thread serving_;
};

// At the end the printer does not close (wine cannot ask whether the bytes
// were acknowledged), or sends without end: either is over by the bound of
// LPT1_TIMEOUT=2.
TEST_F(WineFixture, APrinterThatDoesNotCloseOrChattersEndsTheRunByTheBound) {
    for (bool chatters : {false, true}) {
        SCOPED_TRACE(chatters ? "chatters" : "reads nothing");
        FakePrinter quiet(Family::ipv4, Behaviour::reads_nothing);
        RudePrinter chatty(Manner::chatters);
        ASSERT_TRUE(quiet.bound() && chatty.bound());
        std::string target = "socket://127.0.0.1:" + std::to_string(chatters ? chatty.port() : quiet.port());
        RunOptions o = wine_options(kNodorlprint, {}, {"LPT1=" + target, "LPT1_TIMEOUT=2"});
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        EXPECT_EQ(exit_after_the_close_key(s), 24) << s.screen().text();
        EXPECT_EQ(read_file(dir_.path("err")),
                  "nodorlprint: LPT1 " + target + ": the printer did not close the connection within 2 s (LPT1_TIMEOUT)\r\n");
    }
}

// A printer that closes the connection before it has read a byte: the
// bytes are lost, and the run says so.
TEST_F(WineFixture, APrinterThatClosesAtOnceIsAnIoError) {
    RudePrinter printer(Manner::closes_at_once);
    ASSERT_TRUE(printer.bound());
    std::string target = "socket://127.0.0.1:" + std::to_string(printer.port());
    RunOptions o = wine_options(kNodorlprint, {}, {"LPT1=" + target, "LPT1_TIMEOUT=30"});
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    EXPECT_EQ(exit_after_the_close_key(s), 57) << s.screen().text();
    std::string err = read_file(dir_.path("err"));
    EXPECT_EQ(err.rfind("nodorlprint: LPT1 " + target + ": the connection failed: ", 0), 0u) << err;
}

// A printer that resets the connection between two sequences: the next
// byte is an I/O error, with the system's words.
TEST_F(WineFixture, AResetIsAnIoError) {
    FakePrinter printer(Family::ipv4, Behaviour::resets_after_two);
    ASSERT_TRUE(printer.bound());
    std::string target = "socket://127.0.0.1:" + std::to_string(printer.port());
    RunOptions o = wine_options(kDorlprint, {}, {"LPT1=" + target, "LPT1_TIMEOUT=30"});
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    EXPECT_EQ(printer.received(), kResetStream);
    ASSERT_TRUE(printer.reset_done());
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 6, kSecondQuestion)) << s.screen().text();
    s.type("y\r");
    EXPECT_EQ(exit_after_the_close_key(s), 57) << s.screen().text();
    std::string err = read_file(dir_.path("err"));
    const std::string prefix = "dorlprint: LPT1 " + target + ": the connection failed: ";
    EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
}

}  // namespace
