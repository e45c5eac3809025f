// How the real programs meet a printer port that fails in ways of its own:
// a filesystem without locks, a lock that fails, a spooler command that
// cannot be started, one that wants the terminal, one that says much, and
// a device that refuses the user, a printer or not. Failures the system
// cannot be made to give here come from a library preloaded into the
// program (refusing_calls.c).
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string kNodorlprint = NODORLPRINT_PATH;

// What the screen shows of a failure: the error report of the first byte,
// or nothing of it, as the run had gone on to the confirmation.
enum class Shown : uint8_t { report, confirmation };

struct PortFailureCase {
    const char* name;
    std::string port;                  // "DIR/" stands for the test's folder
    std::vector<std::string> refused;  // REFUSE_...=N for the preloaded library
    tcflag_t local_modes_added;
    int status;
    Shown shown;
    std::string reason;  // the line on standard error after "nodorlprint: LPT1 PORT: "
    std::string stream;  // what reaches the capture file
};

void PrintTo(const PortFailureCase& c, std::ostream* out) { *out << c.name; }

std::string error_row(int status) { return "Error " + std::to_string(status) + "  at pgm-ctr: 25"; }

std::string in_folder(std::string text, const std::string& folder) {
    const std::string mark = "DIR/";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + folder.size())) {
        text.replace(at, mark.size(), folder);
    }
    return text;
}

const std::string kUnlocked =
    "its filesystem takes no locks, so it is written unlocked: a run at the same time could mix its bytes in";
const std::string kEndedForTheTerminal = "stopped: it wanted the terminal, ended";

const PortFailureCase kPortFailures[] = {
    {"NoLocksAvailable", "DIR/lpt1.prn", {"REFUSE_LOCK=" + std::to_string(ENOLCK)}, 0, 0, Shown::confirmation,
     kUnlocked, kResetStream},
    {"LocksNotSupported", "DIR/lpt1.prn", {"REFUSE_LOCK=" + std::to_string(EOPNOTSUPP)}, 0, 0, Shown::confirmation,
     kUnlocked, kResetStream},
    {"LocksRefusedAsInvalid", "DIR/lpt1.prn", {"REFUSE_LOCK=" + std::to_string(EINVAL)}, 0, 0, Shown::confirmation,
     kUnlocked, kResetStream},
    {"ALockThatFails", "DIR/lpt1.prn", {"REFUSE_LOCK=" + std::to_string(EIO)}, 0, 57, Shown::report,
     "could not be locked: Input/output error", ""},
    {"ACommandThatCannotBeStarted", "|cat >DIR/lpt1.prn", {"REFUSE_SPAWN=" + std::to_string(EAGAIN)}, 0, 57,
     Shown::report, "could not be started: Resource temporarily unavailable", ""},
    // The shell's own read and echo stop the shell; head, a process it
    // starts, stops alone.
    {"ACommandThatReadsTheTerminal", "|cat >DIR/lpt1.prn; head -c 1 /dev/tty", {}, 0, 57, Shown::confirmation,
     kEndedForTheTerminal, kResetStream},
    {"ACommandThatReadsTheTerminalAtOnce", "|read answer </dev/tty; cat >DIR/lpt1.prn", {}, 0, 57,
     Shown::confirmation, kEndedForTheTerminal, ""},
    {"ACommandThatWritesTheTerminalUnderTostop", "|cat >DIR/lpt1.prn; echo done >/dev/tty", {}, TOSTOP, 57,
     Shown::confirmation, kEndedForTheTerminal, kResetStream},
    {"APrinterDeviceThatRefusesTheUser", "DIR/printer", {"REFUSE_OPEN=printer:" + std::to_string(EACCES)}, 0, 57,
     Shown::report, "Permission denied (is the user in the lp group?)", ""},
    {"AnotherDeviceThatRefusesTheUser", "DIR/serial", {"REFUSE_OPEN=serial:" + std::to_string(EACCES)}, 0, 57,
     Shown::report, "Permission denied", ""},
    // A USB printer unplugged while its device node stays.
    {"APrinterDeviceWithNoPrinter", "DIR/printer", {"REFUSE_OPEN=printer:" + std::to_string(ENODEV)}, 0, 24,
     Shown::report, "no printer attached (unplugged or switched off)", ""},
};

class PortFailure : public ProgramFixture, public ::testing::WithParamInterface<PortFailureCase> {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root makes the device nodes";
        // A device of the printer group, and one of root's, as a serial
        // port is: both the null device, which the preloaded library keeps
        // the program from opening.
        const struct group* printers = getgrnam("lp");
        ASSERT_NE(printers, nullptr) << "no group lp";
        ASSERT_EQ(mknod(dir_.path("printer").c_str(), S_IFCHR | 0660, makedev(1, 3)), 0);
        ASSERT_EQ(chown(dir_.path("printer").c_str(), 0, printers->gr_gid), 0);
        ASSERT_EQ(mknod(dir_.path("serial").c_str(), S_IFCHR | 0660, makedev(1, 3)), 0);
    }
};

TEST_P(PortFailure, IsNamedAtOnceForWhatItIs) {
    const PortFailureCase& c = GetParam();
    std::string port = in_folder(c.port, dir_.path(""));
    std::vector<std::string> environment = {"LPT1=" + port, "LPT1_TIMEOUT=60"};
    if (!c.refused.empty()) {
        std::vector<std::string> refusing = refusing_calls_environment(c.refused);
        environment.insert(environment.end(), refusing.begin(), refusing.end());
    }
    RunOptions o = options(kNodorlprint, environment);
    o.stderr_path = dir_.path("err");
    o.local_modes_added = c.local_modes_added;
    PtySession s(o);
    // Far sooner than LPT1_TIMEOUT, which the wait would take otherwise.
    EXPECT_EQ(s.wait_exit(), c.status);
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    if (c.shown == Shown::report) {
        EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + error_row(c.status));
    } else {
        EXPECT_EQ(s.screen().row(4), kConfirmation) << s.screen().text();
    }
    std::string named = port[0] == '|' ? "command " + port.substr(1) : port;
    EXPECT_EQ(read_file(dir_.path("err")), "nodorlprint: LPT1 " + named + ": " + c.reason + "\n");
    EXPECT_EQ(printed(), c.stream);
}

INSTANTIATE_TEST_SUITE_P(Port, PortFailure, ::testing::ValuesIn(kPortFailures), ::testing::PrintToStringParamName());

// A printer device that another program holds open, which the printer
// drivers refuse (EBUSY) to anyone else: the first byte waits for it as for
// another run that holds a file, up to LPT1_TIMEOUT, and is sent once the
// other program lets go; --status says it is in use.
class PrinterInUse : public ProgramFixture {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "only root makes the device nodes";
        ASSERT_EQ(mknod(dir_.path("printer").c_str(), S_IFCHR | 0660, makedev(1, 3)), 0);
    }
    std::vector<std::string> environment(const std::string& timeout, const std::vector<std::string>& more) {
        std::vector<std::string> e = {"LPT1=" + dir_.path("printer"), "LPT1_TIMEOUT=" + timeout};
        std::vector<std::string> refusing = refusing_calls_environment(more);
        e.insert(e.end(), refusing.begin(), refusing.end());
        return e;
    }
    const std::string kBusy = "REFUSE_OPEN=printer:" + std::to_string(EBUSY);
};

TEST_F(PrinterInUse, TheFirstByteWaitsForTheOtherProgram) {
    struct Case {
        const char* name;
        std::vector<std::string> refused;
        std::string timeout;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {"never let go", {kBusy}, "0.5", 24, "in use by another program for 0.5 s (LPT1_TIMEOUT)"},
        {"let go after three tries", {kBusy, "REFUSE_OPEN_TIMES=3"}, "30", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions o = options(kNodorlprint, environment(c.timeout, c.refused));
        o.stderr_path = dir_.path("err");
        PtySession s(o);
        EXPECT_EQ(s.wait_exit(), c.status);
        if (c.status != 0) {
            EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + error_row(c.status));
        }
        std::string said = read_file(dir_.path("err"));
        EXPECT_EQ(said, c.reason.empty() ? "" : "nodorlprint: LPT1 " + dir_.path("printer") + ": " + c.reason + "\n");
    }
}

TEST_F(PrinterInUse, StatusSaysSo) {
    RunOptions o = options(kNodorlprint, environment("1", {kBusy}));
    o.arguments = {"--status"};
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), 24);
    EXPECT_NE(s.screen().text().find("state: in use by another program"), std::string::npos) << s.screen().text();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class ChattyCommand : public ProgramFixture {};

// Of all a command writes only its last whole lines are shown, where lp
// says why it failed, after one line that says how much was left out.
TEST_F(ChattyCommand, ShowsItsLastLinesAndHowMuchWasLeftOut) {
    constexpr int kNumbers = 1000000;
    const std::string command = "cat >/dev/null; seq 1 " + std::to_string(kNumbers) +
                                "; echo 'lp: the real error' >&2; exit 1";
    RunOptions o = options(kNodorlprint, {"LPT1=|" + command});
    o.stderr_path = dir_.path("err");
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), 57);
    std::string said;
    for (int number = 1; number <= kNumbers; ++number) said += std::to_string(number) + "\n";
    said += "lp: the real error\n";

    std::vector<std::string> lines = lines_of(read_file(dir_.path("err")));
    const std::string about_command = "nodorlprint: LPT1 command " + command + ": ";
    const std::string left_out_words = " bytes of its output left out";
    ASSERT_GE(lines.size(), 3u);
    ASSERT_EQ(lines.front().rfind(about_command, 0), 0u) << lines.front();
    std::string count = lines.front().substr(about_command.size());
    ASSERT_GT(count.size(), left_out_words.size());
    ASSERT_EQ(count.substr(count.size() - left_out_words.size()), left_out_words) << lines.front();
    size_t left_out = std::stoul(count);
    EXPECT_EQ(lines.back(), about_command + "failed with exit status 1");
    std::string shown;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(lines[i].rfind("nodorlprint: ", 0), 0u) << lines[i];
        shown += lines[i].substr(13) + "\n";
    }
    ASSERT_LT(left_out, said.size());
    EXPECT_EQ(shown, said.substr(left_out)) << "the last whole lines, and all of them";
    EXPECT_LE(shown.size(), 4096u);
    EXPECT_GT(shown.size(), 4000u) << "nearly all of the last 4 KiB";
    EXPECT_EQ(lines[lines.size() - 2], "nodorlprint: lp: the real error");
}

}  // namespace
