// The real programs at network printers: fake printers on the loopback
// interface that read everything, read nothing, reset the connection or
// never answer, and a port where none listens. A printer that acknowledges
// none of the last bytes, which no peer on the loopback interface is, comes
// from a library preloaded into the programs (unacknowledged_bytes.c).
#include "fake_network_printers.h"
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;

class Network : public ProgramFixture {
protected:
    RunOptions options(const std::string& program, const std::string& port, const std::string& timeout,
                       const std::vector<std::string>& more = {}) {
        std::vector<std::string> environment = {"LPT1=" + port, "LPT1_TIMEOUT=" + timeout};
        environment.insert(environment.end(), more.begin(), more.end());
        RunOptions o = ProgramFixture::options(program, environment);
        o.stderr_path = dir_.path("err");
        return o;
    }
    std::string err() const { return read_file(dir_.path("err")); }
};

// Every byte reaches the printer, and the run ends as soon as it has them
// all: for a printer that never reads or closes, whose system has
// acknowledged them, after the moment it is given to close, well before the
// time-out of 30 s that a wait for its close would run into.
TEST_F(Network, APrinterThatAcknowledgesEveryByteIsDone) {
    struct Case {
        const char* name;
        Family family;
        Behaviour behaviour;
        const char* host;
    };
    const Case cases[] = {
        {"an IPv4 address", Family::ipv4, Behaviour::reads_everything, "127.0.0.1"},
        {"a name, looked up", Family::ipv4, Behaviour::reads_everything, "localhost"},
        {"an IPv6 address", Family::ipv6, Behaviour::reads_everything, "[::1]"},
        {"a printer that reads nothing", Family::ipv4, Behaviour::reads_nothing, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer(c.family, c.behaviour);
        if (!printer.bound()) {
            ADD_FAILURE() << "no loopback listener for " << c.name;
            continue;
        }
        std::string port = "socket://" + std::string(c.host) + ":" + std::to_string(printer.port());
        PtySession s(options(kNodorlprint, port, "30"));
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(s.screen().text(), reset_screen());
        EXPECT_EQ(err(), "");
        if (c.behaviour == Behaviour::reads_everything) {
            EXPECT_EQ(printer.received(), kResetStream);
        }
    }
}

TEST_F(Network, DorlprintSendsItsWholeStreamOverOneConnection) {
    FakePrinter printer(Family::ipv4, Behaviour::reads_everything);
    ASSERT_TRUE(printer.bound());
    PtySession s(options(kDorlprint, "SOCKET://127.0.0.1:" + std::to_string(printer.port()) + "/", "30"));
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "")));
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 6, answer_row(kSecondQuestion, "")));
    s.type("y\r");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(printer.received(), kCondensedCompactStream);
    EXPECT_EQ(err(), "");
}

// A printer that cannot be reached is one that is not attached: a time-out,
// at the first byte, with the reason; a value that names no printer is
// refused as the other such values of LPT1 are.
TEST_F(Network, APrinterNotReachedIsNamedAtTheFirstByte) {
    struct Case {
        const char* name;
        std::string port;
        int status;
        std::string reason;
    };
    int free_port = unused_port();
    const Case cases[] = {
        {"refused", "socket://127.0.0.1:" + std::to_string(free_port), 24,
         "no connection to 127.0.0.1 port " + std::to_string(free_port) + ": Connection refused"},
        {"refused, by name", "socket://localhost:" + std::to_string(free_port), 24, ""},
        {"a port out of range", "socket://127.0.0.1:65536", 57, "names no port from 1 to 65535"},
        {"a path after the port", "socket://127.0.0.1:9100/queue", 57,
         "has more after the port than socket://HOST[:PORT]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession s(options(kNodorlprint, c.port, "30"));
        EXPECT_EQ(s.wait_exit(), c.status);
        EXPECT_EQ(s.screen().text(),
                  kResetBanner + "\n\n\n\nError " + std::to_string(c.status) + "  at pgm-ctr: 25");
        std::string line = "nodorlprint: LPT1 " + c.port + ": ";
        if (c.reason.empty()) {
            EXPECT_EQ(err().rfind(line + "no connection to ", 0), 0u) << err();
        } else {
            EXPECT_EQ(err(), line + c.reason + "\n");
        }
    }
}

// A listener whose queue of connections is full lets a new one wait for
// ever, as a host that drops the packets does.
class Unanswering {
public:
    Unanswering() {
        sockaddr_in address;
        listener_ = bound_loopback_socket(&address);
        port_ = ntohs(address.sin_port);
        listen(listener_, 0);
        for (int& filler : fillers_) {
            filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        usleep(100 * 1000);
    }
    ~Unanswering() {
        for (int filler : fillers_) close(filler);
        close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int fillers_[3] = {-1, -1, -1};
    int port_ = 0;
};

TEST_F(Network, AConnectionNotMadeInTimeIsATimeOut) {
    Unanswering printer;
    std::string port = "socket://127.0.0.1:" + std::to_string(printer.port());
    PtySession s(options(kNodorlprint, port, "0.5"));
    EXPECT_EQ(s.wait_exit(), 24);
    EXPECT_EQ(err(), "nodorlprint: LPT1 " + port + ": no connection to 127.0.0.1 port " +
                         std::to_string(printer.port()) + " within 0.5 s (LPT1_TIMEOUT)\n");
}

TEST_F(Network, SigtermWhileTheConnectionWaitsEndsTheRunAtOnce) {
    Unanswering printer;
    PtySession s(options(kNodorlprint, "socket://127.0.0.1:" + std::to_string(printer.port()), "600"));
    ASSERT_TRUE(s.wait_waiting());
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(s.end_signal(), 0) << "ended by the signal itself";
    EXPECT_TRUE(s.modes_unchanged());
}

// The processes whose parent is `parent`, and whether `pid` still runs (a
// zombie has ended).
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> found;
    DIR* processes = opendir("/proc");
    while (dirent* entry = processes != nullptr ? readdir(processes) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        std::istringstream after(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t ppid = 0;
        if (after >> state >> ppid && ppid == parent) found.push_back(atoi(entry->d_name));
    }
    if (processes != nullptr) closedir(processes);
    return found;
}

bool still_runs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return false;
    return line[line.rfind(')') + 2] != 'Z';
}

// A name whose lookup never answers: a time-out at the bound, and the
// process that looks it up goes with the run however the run ends, even
// when it is killed outright.
TEST_F(Network, ALookupThatNeverAnswersEndsWithTheRun) {
    struct Case {
        const char* name;
        int signal_number;  // sent while the lookup waits; 0: none
        int status;
    };
    const Case cases[] = {{"at the bound", 0, 24}, {"SIGTERM", SIGTERM, 128 + SIGTERM}, {"SIGKILL", SIGKILL, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession s(options(kNodorlprint, "socket://printer.example:9100", c.signal_number == 0 ? "0.5" : "600",
                             {"LD_PRELOAD=" REFUSING_CALLS_PATH, "ASAN_OPTIONS=verify_asan_link_order=0",
                              "DORLPRINT_TEST_LOOKUP_HANGS=1"}));
        ASSERT_TRUE(s.wait_waiting());
        std::vector<pid_t> lookups = children_of(s.pid());
        ASSERT_EQ(lookups.size(), 1u) << "the lookup's own process";
        if (c.signal_number != 0) s.signal(c.signal_number);
        int status = s.wait_exit();
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status);
        }
        if (c.signal_number == 0) {
            EXPECT_EQ(err(), "nodorlprint: LPT1 socket://printer.example:9100: printer.example not looked up within "
                             "0.5 s (LPT1_TIMEOUT)\n");
        }
        EXPECT_TRUE(s.wait_until([&] { return !still_runs(lookups[0]); })) << "the lookup still runs";
        if (still_runs(lookups[0])) kill(lookups[0], SIGKILL);
    }
}

// A printer that resets the connection between two sequences: the next
// byte is an I/O error, and the program never dies of SIGPIPE.
TEST_F(Network, AResetIsAnIoError) {
    FakePrinter printer(Family::ipv4, Behaviour::resets_after_two);
    ASSERT_TRUE(printer.bound());
    std::string port = "socket://127.0.0.1:" + std::to_string(printer.port());
    PtySession s(options(kDorlprint, port, "30"));
    ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "")));
    EXPECT_EQ(printer.received(), kResetStream);
    ASSERT_TRUE(printer.reset_done());
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 6, answer_row(kSecondQuestion, "")));
    s.type("y\r");
    EXPECT_EQ(s.wait_exit(), 57);
    EXPECT_EQ(s.end_signal(), 0);
    EXPECT_TRUE(s.wait_for_text("Error 57")) << s.screen().text();
    std::string said = err();
    EXPECT_EQ(said.rfind("dorlprint: LPT1 " + port + ": the connection failed: ", 0), 0u) << said;
}

// A printer that closes with the bytes unread has lost them, though its
// system acknowledged them: the reset it sends for them is an I/O error.
TEST_F(Network, APrinterThatClosesWithTheBytesUnreadHasLostThem) {
    FakePrinter printer(Family::ipv4, Behaviour::closes_unread);
    ASSERT_TRUE(printer.bound());
    std::string port = "socket://127.0.0.1:" + std::to_string(printer.port());
    PtySession s(options(kNodorlprint, port, "30"));
    EXPECT_EQ(s.wait_exit(), 57);
    EXPECT_EQ(s.end_signal(), 0);
    std::string said = err();
    EXPECT_NE(said.find("nodorlprint: LPT1 " + port + ": the connection failed: "), std::string::npos) << said;
}

// The send queue says 3: two bytes of the job and the closing FIN.
const std::vector<std::string> kTwoBytesUnacknowledged = {
    "LD_PRELOAD=" UNACKNOWLEDGED_BYTES_PATH, "ASAN_OPTIONS=verify_asan_link_order=0", "DORLPRINT_TEST_SEND_QUEUE=3"};

// The last bytes not acknowledged: at the bound a time-out, and a printer
// that closes meanwhile an I/O error; the confirmation is on the screen
// already, with the report below it.
TEST_F(Network, BytesNotAcknowledgedAtTheEndAreAnError) {
    struct Case {
        const char* name;
        Behaviour behaviour;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {"at the bound", Behaviour::reads_nothing, 24, "2 of the bytes sent not acknowledged within 0.5 s (LPT1_TIMEOUT)"},
        {"the printer closes", Behaviour::reads_everything, 57,
         "the printer closed the connection with 2 of the bytes sent not acknowledged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer(Family::ipv4, c.behaviour);
        ASSERT_TRUE(printer.bound());
        std::string port = "socket://127.0.0.1:" + std::to_string(printer.port());
        PtySession s(options(kNodorlprint, port, "0.5", kTwoBytesUnacknowledged));
        EXPECT_EQ(s.wait_exit(), c.status);
        EXPECT_EQ(s.screen().row(4), kConfirmation) << s.screen().text();
        EXPECT_NE(s.screen().text().find("Error " + std::to_string(c.status)), std::string::npos)
            << s.screen().text();
        EXPECT_EQ(err(), "nodorlprint: LPT1 " + port + ": " + c.reason + "\n");
    }
}

// A printer that closes its sending side as soon as it takes the
// connection, as a listener that only reads may, still reads and
// acknowledges what comes: its close alone is no failure, and the run is
// done once the last bytes are acknowledged, here about 0.1 s after its
// close was seen.
TEST_F(Network, APrinterThatHalfClosesEarlyIsDoneOnceItAcknowledges) {
    FakePrinter printer(Family::ipv4, Behaviour::half_closes);
    ASSERT_TRUE(printer.bound());
    std::vector<std::string> late = kTwoBytesUnacknowledged;
    late.push_back("DORLPRINT_TEST_SEND_QUEUE_CALLS=20");
    PtySession s(options(kNodorlprint, "socket://127.0.0.1:" + std::to_string(printer.port()), "30", late));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.screen().text(), reset_screen());
    EXPECT_EQ(err(), "");
    EXPECT_EQ(printer.received(), kResetStream);
}

// The break key and SIGTERM end the wait for the acknowledgement at once,
// long before its bound: the bytes are the system's to send by then.
TEST_F(Network, TheBreakKeyOrSigtermEndsTheWaitAtTheEnd) {
    struct Case {
        const char* name;
        int signal_number;
        int status;
    };
    const Case cases[] = {{"the break key (SIGINT)", SIGINT, 0}, {"SIGTERM", SIGTERM, 128 + SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer(Family::ipv4, Behaviour::reads_nothing);
        ASSERT_TRUE(printer.bound());
        PtySession s(options(kNodorlprint, "socket://127.0.0.1:" + std::to_string(printer.port()), "600",
                             kTwoBytesUnacknowledged));
        ASSERT_TRUE(row_is(s, 4, kConfirmation));
        ASSERT_TRUE(s.wait_waiting());
        s.signal(c.signal_number);
        EXPECT_EQ(s.wait_exit(), c.status);
        EXPECT_EQ(s.end_signal(), 0);
        EXPECT_TRUE(s.modes_unchanged());
        EXPECT_EQ(err(), "");
    }
}

}  // namespace
