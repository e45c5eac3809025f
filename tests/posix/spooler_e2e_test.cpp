// A spooler command at the end of a run of the real programs: the job it
// is left with when the wait for it is cut short, a command that wants the
// terminal, a reader that closes the port before the last byte, and the
// break key at a question while the command holds bytes.
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;
const std::string kBreakKey = "\x1c";

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Waits, not reading any terminal, until `path` exists.
bool appears(const std::string& path, int timeout_ms = kDefaultWaitMs) {
    int64_t deadline = now_ms() + scaled_ms(timeout_ms);
    while (!exists(path)) {
        if (now_ms() >= deadline) return false;
        usleep(20000);
    }
    return true;
}

class Spooler : public ProgramFixture {
protected:
    RunOptions options(const std::string& program, std::vector<std::string> environment = {}) {
        RunOptions o = ProgramFixture::options(program, environment);
        o.stderr_path = err_;
        return o;
    }

    std::string err() const { return read_file(err_); }

    // The break key at dorlprint's first question, once it is asked.
    static bool break_at_the_first_question(PtySession& s) {
        if (!row_is(s, 4, kFirstQuestion)) return false;
        s.type(kBreakKey);
        return true;
    }

    std::string err_ = dir_.path("err");
};

// ---- the job left running ----

// Where the run is when its wait for the command is cut short: at its
// normal end, or at the end a break key at the first question made.
enum class Before : uint8_t { normal_end, break_at_a_question };

struct LeftJobCase {
    const char* name;
    Before before;
    int signal;  // what cuts the wait short; 0: the break key typed
    int status;
};

void PrintTo(const LeftJobCase& c, std::ostream* out) { *out << c.name; }

class LeftJob : public Spooler, public ::testing::WithParamInterface<LeftJobCase> {};

// The job writes to its standard output and error after the run has gone,
// and finishes: neither SIGPIPE nor a full pipe ends it, and the run did
// not wait for it.
TEST_P(LeftJob, FinishesAndMayWriteAfterTheRunHasGone) {
    const LeftJobCase& c = GetParam();
    const std::string waiting = dir_.path("waiting");
    const std::string made = dir_.path("made");
    const std::string command = "cat >/dev/null; : >'" + waiting +
                                "'; sleep 3; echo progress; echo progress >&2; seq 1 100000; touch '" + made + "'";
    bool dorlprint = c.before == Before::break_at_a_question;
    PtySession s(options(dorlprint ? kDorlprint : kNodorlprint, {"LPT1=|" + command, "LPT1_TIMEOUT=60"}));
    if (dorlprint) {
        ASSERT_TRUE(break_at_the_first_question(s)) << s.screen().text();
    } else {
        ASSERT_TRUE(s.wait_for_text(kConfirmation)) << s.screen().text();
    }
    ASSERT_TRUE(appears(waiting)) << "the command never had its input closed";
    if (c.signal == 0) {
        s.type(kBreakKey);
    } else {
        s.signal(c.signal);
    }
    EXPECT_EQ(s.wait_exit(), c.status);
    EXPECT_FALSE(exists(made)) << "the run waited for the job";
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    EXPECT_TRUE(appears(made)) << "the job did not finish";
    EXPECT_EQ(err(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, LeftJob,
    ::testing::Values(LeftJobCase{"BreakKeyAtTheEnd", Before::normal_end, 0, 0},
                      LeftJobCase{"SigintAtTheEnd", Before::normal_end, SIGINT, 0},
                      LeftJobCase{"SigtermAtTheEnd", Before::normal_end, SIGTERM, 128 + SIGTERM},
                      LeftJobCase{"SighupAtTheEnd", Before::normal_end, SIGHUP, 128 + SIGHUP},
                      LeftJobCase{"BreakKeyAfterABreakAtAQuestion", Before::break_at_a_question, 0, 0},
                      LeftJobCase{"SigtermAfterABreakAtAQuestion", Before::break_at_a_question, SIGTERM,
                                  128 + SIGTERM},
                      LeftJobCase{"SighupAfterABreakAtAQuestion", Before::break_at_a_question, SIGHUP,
                                  128 + SIGHUP}),
    ::testing::PrintToStringParamName());

// ---- a command that wants the terminal ----

// As sudo does when it may not change the terminal's modes, the command
// stops itself for the terminal, and once continued it writes its prompt
// there and reads; it ignores SIGTERM, as sudo catches it. It is ended
// where it stands, and nothing of it ever reaches the screen.
TEST_F(Spooler, ACommandThatWantsTheTerminalNeverReachesIt) {
    const std::string pid_file = dir_.path("command.pid");
    const std::string command = "echo $$ >'" + pid_file +
                                "'; cat >/dev/null; trap '' TERM; kill -TTOU $$; "
                                "printf '[sudo] password for nobody: ' >/dev/tty; read answer </dev/tty";
    PtySession s(options(kNodorlprint, {"LPT1=|" + command, "LPT1_TIMEOUT=60"}));
    EXPECT_EQ(s.wait_exit(), 57);
    s.pump_for(300);
    EXPECT_EQ(s.screen().text(), reset_screen_failed_at_the_end());
    EXPECT_EQ(s.output().find("password"), std::string::npos) << "the prompt reached the terminal";
    EXPECT_EQ(err(), "nodorlprint: LPT1 command " + command + ": stopped: it wanted the terminal, ended\n");
    std::string pid = read_file(pid_file);
    ASSERT_FALSE(pid.empty());
    EXPECT_EQ(kill(static_cast<pid_t>(std::stol(pid)), 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the command's shell is left";
}

// ---- a reader that closes the port before the last byte ----

enum class Reader : uint8_t { fifo, command };

struct ClosedEarlyCase {
    const char* name;
    Reader reader;
    std::string reason;  // after "dorlprint: LPT1 PORT: "
};

void PrintTo(const ClosedEarlyCase& c, std::ostream* out) { *out << c.name; }

class ClosedEarly : public Spooler, public ::testing::WithParamInterface<ClosedEarlyCase> {};

// Reads `count` bytes from `fd`, without blocking past the deadline.
bool read_bytes(int fd, size_t count) {
    int64_t deadline = now_ms() + scaled_ms(kDefaultWaitMs);
    while (count > 0) {
        int64_t left = deadline - now_ms();
        if (left <= 0) return false;
        struct pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        char byte = 0;
        if (read(fd, &byte, 1) == 1) --count;
    }
    return true;
}

// The reader takes ESC @ and closes its end while the first question is
// asked; the condensed code after two yes answers then meets no reader.
TEST_P(ClosedEarly, IsAnIOErrorThatSaysWhoWent) {
    const ClosedEarlyCase& c = GetParam();
    const std::string fifo = dir_.path("fifo");
    const std::string closed = dir_.path("closed");
    const std::string command = "head -c 2 >/dev/null; exec <&-; : >'" + closed + "'";
    int reader = -1;
    std::string port;
    if (c.reader == Reader::fifo) {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        port = fifo;
    } else {
        port = "|" + command;
    }
    PtySession s(options(kDorlprint, {"LPT1=" + port}));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    if (c.reader == Reader::fifo) {
        ASSERT_TRUE(read_bytes(reader, 2)) << "ESC @ never came";
        close(reader);
    } else {
        ASSERT_TRUE(appears(closed)) << "the command never closed its input";
    }
    s.type("y\r");
    ASSERT_TRUE(row_is(s, 6, kSecondQuestion)) << s.screen().text();
    s.type("y\r");
    EXPECT_EQ(s.wait_exit(), 57);
    EXPECT_NE(s.screen().text().find("Error 57  at pgm-ctr: 142"), std::string::npos) << s.screen().text();
    std::string named = c.reader == Reader::fifo ? port : "command " + command;
    EXPECT_EQ(err(), "dorlprint: LPT1 " + named + ": " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Port, ClosedEarly,
    ::testing::Values(
        ClosedEarlyCase{"AFifoWhoseReaderHasGone", Reader::fifo,
                        "the program reading this FIFO closed it before taking every byte"},
        ClosedEarlyCase{"ACommandThatClosedItsInput", Reader::command, "closed its input before taking every byte"}),
    ::testing::PrintToStringParamName());

// ---- the break key at a question ----

// The break ends the dialogue, but the bytes the command holds are still
// its job: the run waits for it, and its failure is the run's error.
TEST_F(Spooler, ABreakAtAQuestionStillWaitsForTheCommandAndReportsItsFailure) {
    const std::string done = dir_.path("done");
    const std::string command = "cat >/dev/null; sleep 0.5; : >'" + done + "'; exit 3";
    PtySession s(options(kDorlprint, {"LPT1=|" + command, "LPT1_TIMEOUT=60"}));
    ASSERT_TRUE(break_at_the_first_question(s)) << s.screen().text();
    EXPECT_EQ(s.wait_exit(), 57);
    EXPECT_TRUE(exists(done)) << "the run did not wait for the command";
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    EXPECT_EQ(s.screen().text(), screen_text({kSetterBanner, "", "", kFirstQuestion, "Error 57  at pgm-ctr: 32"}));
    EXPECT_EQ(err(), "dorlprint: LPT1 command " + command + ": failed with exit status 3\n");
}

}  // namespace
