// How a run of the real programs ends when something other than the user's
// answer ends it: the terminal going away, a signal, a limit of the
// process, the break key during the spooler command's end wait, a port that
// another run holds, a terminal that takes no output, a missing or broken
// standard descriptor.
#include "busy_fifo.h"
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;
const std::string kErrorRow24 = "Error 24  at pgm-ctr: 25";
const std::string kErrorRow57 = "Error 57  at pgm-ctr: 25";

// True while a process of group `group` runs; one that has ended but waits
// for a parent to collect it (a zombie) has ended.
bool process_group_running(pid_t group) {
    // Finds the group by reading the stat file of each numbered folder in /proc, because
    // kill(-group, 0) would also count zombies as present.
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return false;
    bool running = false;
    while (struct dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::string stat = read_file(std::string("/proc/") + entry->d_name + "/stat");
        // The program's name stands in parentheses and may itself hold blanks or parentheses, so
        // the fields are read after the last ")". From "12 (a) b) S 1 12" this leaves " S 1 12":
        // state S, parent 1, group 12.
        size_t end = stat.rfind(')');
        // A process may end between the listing and the reading of its file; text without a ")" is
        // passed over.
        if (end == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        int process_group = 0;
        if (sscanf(stat.c_str() + end + 1, " %c %d %d", &state, &parent, &process_group) != 3) continue;
        if (process_group == group && state != 'Z') running = true;
    }
    closedir(proc);
    return running;
}

class Ends : public StandardErrorFixture {
protected:
    // The pid the command `echo $$ > pid_file_` wrote, once it is there.
    pid_t command_pid(PtySession& s) {
        std::string pid;
        // The shell creates the file before echo fills it, so the newline at the end is what shows
        // that the number is whole. If nothing comes in time the result is -1, which callers must
        // rule out before they use it.
        s.wait_until([&] {
            pid = read_file(pid_file_);
            return !pid.empty() && pid.back() == '\n';
        });
        return pid.empty() ? -1 : static_cast<pid_t>(std::stol(pid));
    }

    std::string pid_file_ = dir_.path("command.pid");
};

// ---- the terminal going away ----

struct HangUpCase {
    const char* name;
    std::vector<std::string> answered;  // each with Enter, before the last question
    bool sighup_ignored;
};

// PrintToStringParamName makes the test's name from what this prints, so a name must be unique in
// its suite and hold letters, digits and underscores alone. The same goes for the other PrintTo
// functions here.
void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.name; }

class HangUp : public Ends, public ::testing::WithParamInterface<HangUpCase> {};

// Answers the earlier questions, types "y" without Enter at the last one and hangs up. The printer
// must have the reset alone, even after a yes to the first question: the sequences for that yes
// may not go out while the second question is open.
TEST_P(HangUp, EndsAsSighupWithNothingMoreSent) {
    const HangUpCase& c = GetParam();
    RunOptions o = options(kDorlprint);
    o.sighup_ignored = c.sighup_ignored;
    PtySession s(o);
    const std::string* questions[] = {&kFirstQuestion, &kSecondQuestion};
    size_t at = c.answered.size();
    // Question i stands in row 4 + 2 * i: the first in row 4, the second in row 6.
    for (size_t i = 0; i < at; ++i) {
        ASSERT_TRUE(row_is(s, 4 + 2 * static_cast<int>(i), *questions[i])) << s.screen().text();
        s.type(c.answered[i] + "\r");
    }
    int row = 4 + 2 * static_cast<int>(at);
    ASSERT_TRUE(row_is(s, row, *questions[at])) << s.screen().text();
    s.type("y");
    // Waiting for the echo makes sure the program has read the "y" before the terminal goes.
    ASSERT_TRUE(row_is(s, row, answer_row(*questions[at], "y")));
    s.hang_up();
    // The status alone does not tell an exit with 128 + SIGHUP (129) from a death by the signal,
    // as the suite for signals expects 128 plus the number as well. end_signal() tells them apart:
    // 0 here, the signal's number there.
    EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
    EXPECT_EQ(s.end_signal(), 0) << "ended by a signal rather than through the normal end";
    EXPECT_EQ(printed(), kResetStream);
    EXPECT_EQ(err(), "") << "a terminal that has gone has no modes to mend";
}

INSTANTIATE_TEST_SUITE_P(Terminal, HangUp,
                         ::testing::Values(HangUpCase{"AtTheFirstQuestion", {}, false},
                                           HangUpCase{"AtTheSecondQuestion", {"y"}, false},
                                           HangUpCase{"WithSighupIgnored", {}, true}),
                         ::testing::PrintToStringParamName());

// ---- signals ----

struct SignalCase {
    const char* name;
    int signal_number;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndingSignal : public Ends, public ::testing::WithParamInterface<SignalCase> {};

// The program must mend the terminal first and then still die by the same signal, so that its
// parent sees the true cause.
TEST_P(EndingSignal, GivesTheTerminalBackThenTakesItsCourse) {
    const SignalCase& c = GetParam();
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.signal(c.signal_number);
    EXPECT_EQ(s.wait_exit(), 128 + c.signal_number);
    EXPECT_EQ(s.end_signal(), c.signal_number) << "did not end by the signal";
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    EXPECT_TRUE(s.screen().cursor_visible()) << "cursor left hidden";
    // row_is counts rows from 1 and cursor_row from 0: the question in row 4 has index 3, so index
    // 4 is the line below it.
    EXPECT_EQ(s.screen().cursor_row(), 4) << "not on the fresh line below the question";
    EXPECT_EQ(s.screen().cursor_column(), 0) << "not on the fresh line below the question";
    EXPECT_EQ(printed(), kResetStream);
}

// The faults a debugger or a filter of system calls raises, sent by hand;
// the ends from outside are in leftovers_e2e_test.cpp.
INSTANTIATE_TEST_SUITE_P(DefaultActionEnds, EndingSignal,
                         ::testing::Values(SignalCase{"SIGSYS", SIGSYS}, SignalCase{"SIGTRAP", SIGTRAP}),
                         ::testing::PrintToStringParamName());

// ---- the file-size limit ----

struct FileSizeCase {
    const char* name;
    long limit;
    std::string report;
    std::string stream;
};

void PrintTo(const FileSizeCase& c, std::ostream* out) { *out << c.name; }

class FileSizeLimit : public Ends, public ::testing::WithParamInterface<FileSizeCase> {};

// The reset is two bytes, ESC @. A limit of 0 stops the first, reported at 25; a limit of 1 lets
// 1B through and stops the second, reported at 32. A write beyond the limit raises SIGXFSZ, which
// by default kills the process, so the ordinary end with status 27 also shows that the signal did
// not end the run.
TEST_P(FileSizeLimit, IsOutOfPaperLikeAFullDisk) {
    const FileSizeCase& c = GetParam();
    RunOptions o = options(kNodorlprint);
    o.file_size_limit = c.limit;
    PtySession s(o);
    expect_clean_end(s, 27);
    EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + c.report);
    EXPECT_EQ(printed(), c.stream);
}

INSTANTIATE_TEST_SUITE_P(Capture, FileSizeLimit,
                         ::testing::Values(FileSizeCase{"NoByte", 0, "Error 27  at pgm-ctr: 25", ""},
                                           FileSizeCase{"OneByte", 1, "Error 27  at pgm-ctr: 32", "1B"}),
                         ::testing::PrintToStringParamName());

// ---- the end wait for a spooler command ----

TEST_F(Ends, BreakKeyDuringTheCommandsEndWaitEndsAndLeavesTheCommandRunning) {
    // The command writes its pid, reads its input to the end and then sleeps, which keeps the run
    // in its end wait far longer than the 2 s allowed for the break key below.
    PtySession s(options(kNodorlprint, {"LPT1=|echo $$ > '" + pid_file_ + "'; cat >/dev/null; sleep 30"}));
    ASSERT_TRUE(s.wait_for_text(kConfirmation)) << s.screen().text();
    pid_t command = command_pid(s);
    // This must hold before the kill below: -command names a process group when the pid is
    // positive, but a pid of -1 would turn into process 1.
    ASSERT_GT(command, 0);
    s.type("\x1c");
    EXPECT_EQ(s.wait_exit(2000), 0);
    EXPECT_EQ(s.end_signal(), 0);
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    EXPECT_TRUE(s.screen().cursor_visible()) << "cursor left hidden";
    EXPECT_TRUE(process_group_running(command)) << "the command was ended with the run";
    // The command was meant to outlive the run, so the test has to end the group itself, its sleep
    // included.
    kill(-command, SIGKILL);
}

TEST_F(Ends, CtrlCDuringTheCommandsEndWaitIsIgnored) {
    // The sleep of 2 s outlasts the 500 ms watched after Ctrl-C, and the time-out of 60 s is far
    // enough away to play no part.
    PtySession s(options(kNodorlprint, {"LPT1=|cat >/dev/null; sleep 2", "LPT1_TIMEOUT=60"}));
    ASSERT_TRUE(s.wait_for_text(kConfirmation)) << s.screen().text();
    s.type("\x03");
    s.pump_for(500);
    // With no time to wait, -1 means that the run has not ended yet.
    EXPECT_EQ(s.wait_exit(0), -1) << "the run stopped waiting for the command";
    expect_clean_end(s, 0);
    EXPECT_EQ(err(), "");
}

struct CommandOutputCase {
    const char* name;
    std::string command;
    tcflag_t local_modes_added;
    int status;
    std::string err;
};

void PrintTo(const CommandOutputCase& c, std::ostream* out) { *out << c.name; }

class CommandOutput : public Ends, public ::testing::WithParamInterface<CommandOutputCase> {};

// The command's lines must reach standard error, each with the program's name before it, and leave
// the screen as it is. TOSTOP would stop a background process group that wrote to the terminal
// itself, so that row would hang or fail if the command held the terminal as its output. A command
// that exits with 3 gives the run status 57.
TEST_P(CommandOutput, GoesToStandardErrorNeverToTheTerminal) {
    const CommandOutputCase& c = GetParam();
    RunOptions o = options(kNodorlprint, {"LPT1=|" + c.command});
    o.local_modes_added = c.local_modes_added;
    PtySession s(o);
    expect_clean_end(s, c.status);
    EXPECT_EQ(s.screen().text(), c.status == 0 ? reset_screen() : reset_screen_failed_at_the_end());
    EXPECT_EQ(err(), c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, CommandOutput,
    ::testing::Values(
        CommandOutputCase{"BothStreamsInTheOrderWritten", "cat >/dev/null; echo request id is X; echo oops >&2", 0, 0,
                          "nodorlprint: request id is X\nnodorlprint: oops\n"},
        CommandOutputCase{"ItsOwnWordsBeforeTheFailure", "cat >/dev/null; echo oops >&2; exit 3", 0, 57,
                          "nodorlprint: oops\n"
                          "nodorlprint: LPT1 command cat >/dev/null; echo oops >&2; exit 3: failed with exit status 3\n"},
        CommandOutputCase{"TostopCannotStopTheCommand", "cat >/dev/null; echo queued", TOSTOP, 0,
                          "nodorlprint: queued\n"}),
    ::testing::PrintToStringParamName());

TEST_F(Ends, ACommandStillRunningAtTheTimeOutIsEndedWithItsGroup) {
    std::string command = "echo $$ > '" + pid_file_ + "'; cat >/dev/null; sleep 30";
    int64_t start = now_ms();
    PtySession s(options(kNodorlprint, {"LPT1=|" + command, "LPT1_TIMEOUT=1"}));
    pid_t group = command_pid(s);
    ASSERT_GT(group, 0);
    expect_clean_end(s, 57);
    // The clock started before the run did, so start-up is included. The lower bound leaves 100 ms
    // of slack under the 1 s time-out.
    int64_t took = now_ms() - start;
    EXPECT_GE(took, 900) << "ended before the time-out";
    EXPECT_LE(took, 3000) << "more than the time-out and the grace period";
    EXPECT_EQ(s.screen().text(), reset_screen_failed_at_the_end());
    EXPECT_EQ(err(), "nodorlprint: LPT1 command " + command + ": still running after 1 s, ended\n");
    // Signal 0 sends nothing and asks only whether the process exists. A zombie still exists, so
    // ESRCH shows that the shell was also collected, not merely ended.
    EXPECT_EQ(kill(group, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the command's shell is left";
    // The shell may be gone while its cat or sleep lives on, hence the look at the whole group.
    // The kill after it clears up when one of these checks has failed.
    EXPECT_FALSE(process_group_running(group)) << "a process of the command is left";
    kill(-group, SIGKILL);
}

TEST_F(Ends, AnEmptyCommandIsRefused) {
    // Blanks after the bar count as no command. The refusal comes at the first byte, so nothing
    // reaches the capture file either.
    for (const char* port : {"|", "|   "}) {
        SCOPED_TRACE(port);
        PtySession s(options(kNodorlprint, {std::string("LPT1=") + port}));
        expect_clean_end(s, 57);
        EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + kErrorRow57);
        EXPECT_EQ(err(), "nodorlprint: LPT1 names an empty command after '|'\n");
        EXPECT_EQ(printed(), "");
    }
}

// ---- one run at a time per port ----

// An advisory lock on the whole file, as another run takes it.
class HeldLock {
public:
    // F_SETLK does not wait: if another process has the lock, held() is false at once. The lock
    // belongs to the process, and closing any of its descriptors of this file drops it, so the
    // test must not open and close the file, as a look at the capture would, while the lock has to
    // hold.
    explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) {
        // The zeroed start and length cover the whole file, since a length of 0 reaches to its end
        // however far it grows.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && fcntl(fd_, F_SETLK, &lock) == 0;
    }
    ~HeldLock() { release(); }
    bool held() const { return held_; }
    void release() {
        // Closing the descriptor is what gives up the lock. Setting fd_ to -1 afterwards lets the
        // destructor call this again without closing a number that may by then belong to another
        // file.
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

TEST_F(Ends, RunsStartedTogetherNeverMixTheirBytes) {
    constexpr int kRuns = 12;
    std::vector<std::unique_ptr<DetachedRun>> runs;
    {
        // Held until every run is at its first byte, so that all of them
        // then reach for the port at the same moment.
        HeldLock lock(capture_);
        ASSERT_TRUE(lock.held());
        RunOptions o = options(kNodorlprint);
        o.stderr_path.clear();
        for (int i = 0; i < kRuns; ++i) runs.push_back(std::make_unique<DetachedRun>(o));
        // Until its exec a run is the test's own fork, which holds the
        // test's opening of the file: the run is at the port once the
        // program itself holds it.
        const std::string program = std::filesystem::canonical(kNodorlprint).string();
        auto at_port = [&](pid_t pid) {
            std::error_code error;
            // With an error code the call does not throw: for a process that has gone it gives an
            // empty path, which never equals the program's.
            std::string running = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
            return running == program && holds_open(pid, capture_);
        };
        // One deadline serves all the runs together, not one for each.
        int64_t deadline = now_ms() + scaled_ms(kDefaultWaitMs);
        for (const auto& run : runs) {
            while (!at_port(run->pid()) && now_ms() < deadline) usleep(5000);
            ASSERT_TRUE(at_port(run->pid())) << "a run never reached the port";
        }
    }
    // Whole resets one after another are expected, as many as there are runs. Two runs that mixed
    // their bytes would leave 1B 1B 40 40 somewhere instead of 1B 40 1B 40.
    std::string expected;
    for (const auto& run : runs) {
        EXPECT_EQ(run->wait_exit(), 0);
        expected += (expected.empty() ? "" : " ") + kResetStream;
    }
    EXPECT_EQ(printed(), expected);
}

TEST_F(Ends, APortHeldByAnotherRunIsATimeOutNamingTheHolder) {
    // The test process itself holds the lock, which is why the message must name its own pid.
    HeldLock lock(capture_);
    ASSERT_TRUE(lock.held());
    int64_t start = now_ms();
    PtySession s(options(kNodorlprint, {"LPT1_TIMEOUT=0.5"}));
    expect_clean_end(s, 24);
    // The 50 ms under the half second are slack for the clock.
    EXPECT_GE(now_ms() - start, 450) << "gave up before LPT1_TIMEOUT";
    EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + kErrorRow24);
    EXPECT_EQ(err(), "nodorlprint: LPT1 " + capture_ + ": in use by another run (process " + std::to_string(getpid()) +
                         ") for 0.5 s (LPT1_TIMEOUT)\n");
    lock.release();
    EXPECT_EQ(printed(), "");
}

// ---- a terminal that takes no output ----

struct EndSignalCase {
    const char* name;
    int signal_number;
};

void PrintTo(const EndSignalCase& c, std::ostream* out) { *out << c.name; }

class StalledTerminal : public Ends, public ::testing::WithParamInterface<EndSignalCase> {};

TEST_P(StalledTerminal, NeverHoldsUpTheEnd) {
    const EndSignalCase& c = GetParam();
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    // From here on the terminal takes nothing, so a program that insisted on writing its last
    // output would hang and miss the 2 s below.
    s.stall_output();
    s.type("y");
    s.pump_for(300);
    // Proves that the stall has taken hold: had the "y" been echoed, the rest of the test would
    // show nothing.
    ASSERT_EQ(s.screen().row(4), kFirstQuestion) << "the echo got through: output is not stalled";
    s.signal(c.signal_number);
    EXPECT_EQ(s.wait_exit(2000), 128 + c.signal_number);
    EXPECT_EQ(s.end_signal(), 0);
    // The modes are checked while output is still stalled, so giving them back may not depend on
    // output being taken.
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    s.resume_output();
    EXPECT_EQ(printed(), kResetStream);
}

INSTANTIATE_TEST_SUITE_P(Output, StalledTerminal,
                         ::testing::Values(EndSignalCase{"SIGTERM", SIGTERM}, EndSignalCase{"SIGHUP", SIGHUP}),
                         ::testing::PrintToStringParamName());

// ---- an end while a byte waits at a busy printer ----

struct BusyByteCase {
    int byte;  // of dorlprint's nine, answered yes twice; from 1
    EndKind end;
};

void PrintTo(const BusyByteCase& c, std::ostream* out) { *out << "Byte" << c.byte << end_kind_name(c.end); }

// One case for each pair of byte and end: nine bytes and three ends make 27. The count comes from
// the sequences, so the cases follow when those change.
std::vector<BusyByteCase> busy_byte_cases() {
    std::vector<BusyByteCase> cases;
    for (int byte = 1; byte <= sequences_bytes(kCondensedCompactSequences); ++byte) {
        for (EndKind end : {EndKind::break_key, EndKind::sigterm, EndKind::sighup}) cases.push_back({byte, end});
    }
    return cases;
}

class EndAtABusyByte : public Ends, public ::testing::WithParamInterface<BusyByteCase> {};

// The printer is busy for half a second at the byte, and takes every byte
// at once after it. Whatever the end, the printer gets whole sequences
// (tests/expected.h), and the terminal is given back.
TEST_P(EndAtABusyByte, LeavesWholeSequencesOnly) {
    constexpr int kBusyMs = 500;
    const BusyByteCase& c = GetParam();
    const std::string fifo = dir_.path("busy");
    // For byte 3 the FIFO has room for two bytes, and the third has to wait.
    BusyFifo printer(fifo, c.byte - 1);
    ASSERT_TRUE(printer.ready());
    PtySession s(options(kDorlprint, {"LPT1=" + fifo}));
    // A byte of the reset waits before the first question is shown, so there is nothing to answer.
    // The later bytes are sent once both questions are answered.
    if (c.byte > sequences_bytes(kResetSequences)) {
        ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
        s.type("y\r");
        ASSERT_TRUE(row_is(s, 6, kSecondQuestion)) << s.screen().text();
        s.type("y\r");
    }
    // The end must come while the byte is waiting. Without this check it could arrive before the
    // program reached that byte, and another case would be tested.
    ASSERT_TRUE(s.wait_until([&] { return waits_to_write(s.pid(), fifo); })) << "the byte never waited";
    int64_t busy_until = now_ms() + kBusyMs;
    switch (c.end) {
    case EndKind::break_key: s.type("\x1c"); break;
    case EndKind::sigterm: s.signal(SIGTERM); break;
    case EndKind::sighup: s.signal(SIGHUP); break;
    }
    // Waits out what is left of the half second, counted from the moment the byte was seen
    // waiting.
    s.pump_for(static_cast<int>(busy_until - now_ms()));
    // Emptying the FIFO lets the waiting byte through. What the program writes after that is
    // fetched by the second drain, which must come after the end of the run, and the two parts are
    // joined in order.
    std::string sent = printer.drain();
    expect_clean_end(s, end_kind_status(c.end));
    sent += printer.drain();
    EXPECT_EQ(hex(sent), stream_after_end(kCondensedCompactSequences, c.byte, c.end));
}

INSTANTIATE_TEST_SUITE_P(Sequences, EndAtABusyByte, ::testing::ValuesIn(busy_byte_cases()),
                         ::testing::PrintToStringParamName());

// ---- standard descriptors ----

TEST_F(Ends, NoStandardInputAndNoTerminalIsAnEndedInput) {
    // With its input closed and no terminal to turn to, the program must take the question as
    // unanswered: status 0, and nothing sent beyond the reset.
    RunOptions o = options(kDorlprint);
    o.input = StandardInput::closed;
    DetachedRun run(o);
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(printed(), kResetStream);
}

TEST_F(Ends, AStandardErrorNobodyReadsLeavesTheStatus) {
    // The folder does not exist, so opening the port fails and there is a message to write.
    // Neither the failed write of that message nor a SIGPIPE from it may replace status 24.
    RunOptions o = options(kNodorlprint, {"LPT1=/nonexistent-dir/x"});
    o.stderr_path.clear();
    o.stderr_unread = true;
    PtySession s(o);
    expect_clean_end(s, 24);
    EXPECT_EQ(s.screen().text(), kResetBanner + "\n\n\n\n" + kErrorRow24);
}

// ---- where a path lands ----

struct DevicePathCase {
    const char* name;
    bool climbs;  // LPT1 climbs from the run's folder to the root, then names `lands_at`
    std::string lands_at;
    int status;
    std::string err_reason;  // empty: no line
};

void PrintTo(const DevicePathCase& c, std::ostream* out) { *out << c.name; }

class DevicePath : public Ends, public ::testing::WithParamInterface<DevicePathCase> {};

// "sub/../.." and so on, from `folder` (a folder holding "sub") to the root.
std::string climb_to_root(const std::string& folder) {
    // "sub/.." leads back to the folder, and each slash in the folder's path adds one step up:
    // "/tmp/a/run" has three and gives "sub/../../../..", which is the root. The folder's path
    // must be absolute and have no slash at its end.
    std::string path = "sub/..";
    for (char c : folder) {
        if (c == '/') path += "/..";
    }
    return path;
}

// The pid keeps test processes that run at the same time from using the same name.
const std::string kDeviceName = "dorlprint-ends-test-" + std::to_string(getpid());

TEST_P(DevicePath, IsJudgedWhereItResolves) {
    const DevicePathCase& c = GetParam();
    // For any other user the system itself would refuse the file, and the test would pass without
    // showing anything about the program.
    if (geteuid() != 0) GTEST_SKIP() << "only root could make a file in /dev";
    struct stat dev {};
    struct stat shm {};
    // With equal device numbers /dev/shm is just a folder on the filesystem of /dev, and the case
    // has nothing to tell apart.
    if (c.lands_at.rfind("/dev/shm/", 0) == 0 &&
        (stat("/dev", &dev) != 0 || stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev)) {
        GTEST_SKIP() << "/dev/shm is not a filesystem of its own here";
    }
    // The test removes this path below, so it must not begin with a file that belongs to someone
    // else.
    ASSERT_NE(access(c.lands_at.c_str(), F_OK), 0) << c.lands_at << " is there already";
    std::string folder = dir_.path("run");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The path is resolved step by step, so "sub" has to exist for "sub/.." to lead anywhere.
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    std::string port = c.climbs ? climb_to_root(folder) + c.lands_at : c.lands_at;
    RunOptions o = options(kNodorlprint, {"LPT1=" + port});
    // The climbing path is relative and counted from this folder, so the run has to start in it.
    o.working_directory = folder;
    PtySession s(o);
    EXPECT_EQ(s.wait_exit(), c.status);
    bool created = access(c.lands_at.c_str(), F_OK) == 0;
    std::string contents = created ? hex(read_file(c.lands_at)) : "";
    // The file is removed before the checks and after its contents are read, so none is left in
    // /dev if a check fails.
    unlink(c.lands_at.c_str());
    // The message repeats the port as LPT1 spells it, not the place where it resolves.
    EXPECT_EQ(err(), c.err_reason.empty() ? "" : "nodorlprint: LPT1 " + port + ": " + c.err_reason + "\n");
    if (c.status == 0) {
        EXPECT_EQ(contents, kResetStream);
    } else {
        EXPECT_FALSE(created) << c.lands_at << " was made";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Port, DevicePath,
    ::testing::Values(DevicePathCase{"ClimbingIntoDevMakesNoFile", true, "/dev/" + kDeviceName, 24,
                                     "No such file or directory"},
                      DevicePathCase{"DevShmIsAFolderLikeAnyOther", false, "/dev/shm/" + kDeviceName, 0, ""}),
    ::testing::PrintToStringParamName());

// ---- the stack limit ----

struct StackCase {
    const char* name;
    long limit;
};

void PrintTo(const StackCase& c, std::ostream* out) { *out << c.name; }

class LowStackLimit : public Ends, public ::testing::WithParamInterface<StackCase> {};

// The shell's line is put on the screen first and is absent from the expected text, so the run
// must clear it away before its message. The limits are 102,400 and 204,800 bytes. The empty
// capture shows that the run gives up before even the reset is sent.
TEST_P(LowStackLimit, IsTooLittleMemoryOnTheScreen) {
    const StackCase& c = GetParam();
    RunOptions o = options(kDorlprint);
    o.shell_output = "$ dorlprint\r\n";
    o.stack_limit = c.limit;
    PtySession s(o);
    expect_clean_end(s, 1);
    EXPECT_EQ(s.screen().text(), "Program too big to fit in memory");
    EXPECT_EQ(printed(), "");
}

INSTANTIATE_TEST_SUITE_P(Memory, LowStackLimit,
                         ::testing::Values(StackCase{"Of100KiB", 100 << 10}, StackCase{"Of200KiB", 200 << 10}),
                         ::testing::PrintToStringParamName());

}  // namespace
