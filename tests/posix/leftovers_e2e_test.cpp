// What a run leaves behind when something outside it is not as a shell
// would leave it: no terminal to show a failure on, signals the parent
// blocked, a signal from outside while a printer sequence is half sent, a
// terminal that takes no output yet, a cursor left in the middle of a
// line, insert mode left on.
#include "busy_fifo.h"
#include "program_fixture.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <string>
#include <vector>

namespace {

const std::string kDorlprint = DORLPRINT_PATH;
const std::string kNodorlprint = NODORLPRINT_PATH;
const std::string kTooBig = "Program too big to fit in memory";
constexpr long kTooLittleStack = 100 << 10;

class Leftovers : public StandardErrorFixture {};

// ---- no terminal: a failure is told on standard error ----

struct DetachedCase {
    const char* name;
    std::string program;
    std::vector<std::string> environment;
    long stack_limit;
    int status;
    std::string err;
};

void PrintTo(const DetachedCase& c, std::ostream* out) { *out << c.name; }

class NoTerminal : public Leftovers, public ::testing::WithParamInterface<DetachedCase> {};

TEST_P(NoTerminal, TellsAFailureOnStandardError) {
    const DetachedCase& c = GetParam();
    RunOptions o = options(c.program, c.environment);
    o.stack_limit = c.stack_limit;
    DetachedRun run(o);
    EXPECT_EQ(run.wait_exit(), c.status);
    EXPECT_EQ(err(), c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Detached, NoTerminal,
    ::testing::Values(
        DetachedCase{"ErrorReport", kNodorlprint, {"LPT1=/dev/full"}, 0, 27, "nodorlprint: Error 27  at pgm-ctr: 25\n"},
        DetachedCase{"StartUpCheck", kDorlprint, {}, kTooLittleStack, 1, "dorlprint: " + kTooBig + "\n"},
        // A run that ends well, or by a signal, has nothing to tell.
        DetachedCase{"NormalEnd", kNodorlprint, {}, 0, 0, ""}),
    ::testing::PrintToStringParamName());

// ---- signals the parent blocked ----

struct BlockedCase {
    const char* name;
    int signal_number;
    int status;
};

void PrintTo(const BlockedCase& c, std::ostream* out) { *out << c.name; }

class BlockedAtStart : public Leftovers, public ::testing::WithParamInterface<BlockedCase> {};

// The program inherits the signal mask of the test's thread at the fork.
TEST_P(BlockedAtStart, IsTakenAllTheSame) {
    const BlockedCase& c = GetParam();
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    sigaddset(&blocked, c.signal_number);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    PtySession s(options(kDorlprint));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.signal(c.signal_number);
    expect_clean_end(s, c.status);
    EXPECT_EQ(printed(), kResetStream);
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedAtStart,
                         ::testing::Values(BlockedCase{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                           BlockedCase{"SIGINT", SIGINT, 0},
                                           BlockedCase{"SIGUSR1", SIGUSR1, 128 + SIGUSR1}),
                         ::testing::PrintToStringParamName());

// ---- a signal from outside while the "@" of ESC @ waits ----

struct OutsideCase {
    const char* name;
    int signal_number;
};

void PrintTo(const OutsideCase& c, std::ostream* out) { *out << c.name; }

class FromOutside : public Leftovers, public ::testing::WithParamInterface<OutsideCase> {};

// The printer is busy at the "@" for half a second: the run ends as on
// SIGTERM, once the printer has the whole ESC @, and never with a lone ESC
// that would take the next job's first byte for its command.
TEST_P(FromOutside, EndsAsSigtermWithWholeSequences) {
    constexpr int kBusyMs = 500;
    const OutsideCase& c = GetParam();
    const std::string fifo = dir_.path("busy");
    BusyFifo printer(fifo, 1);
    ASSERT_TRUE(printer.ready());
    PtySession s(options(kNodorlprint, {"LPT1=" + fifo}));
    ASSERT_TRUE(s.wait_until([&] { return waits_to_write(s.pid(), fifo); })) << "the byte never waited";
    int64_t busy_until = now_ms() + kBusyMs;
    s.signal(c.signal_number);
    s.pump_for(static_cast<int>(busy_until - now_ms()));
    std::string sent = printer.drain();
    expect_clean_end(s, 128 + c.signal_number);
    sent += printer.drain();
    EXPECT_EQ(hex(sent), kResetStream);
    EXPECT_EQ(s.screen().cursor_column(), 0) << "not on a fresh line";
    EXPECT_EQ(err(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FromOutside,
    ::testing::Values(OutsideCase{"SIGUSR1", SIGUSR1}, OutsideCase{"SIGUSR2", SIGUSR2},
                      OutsideCase{"SIGALRM", SIGALRM}, OutsideCase{"SIGVTALRM", SIGVTALRM},
                      OutsideCase{"SIGPROF", SIGPROF}, OutsideCase{"SIGXCPU", SIGXCPU}, OutsideCase{"SIGIO", SIGIO},
                      OutsideCase{"SIGPWR", SIGPWR}, OutsideCase{"SIGRTMIN", SIGRTMIN},
                      OutsideCase{"SIGRTMAX", SIGRTMAX}, OutsideCase{"SIGPIPE", SIGPIPE},
                      OutsideCase{"SIGXFSZ", SIGXFSZ}),
    ::testing::PrintToStringParamName());

// A crash signal sent by hand (a watchdog's SIGABRT, kill -SEGV) still takes
// its course, a core dump or a sanitizer's report, but only once the printer
// has the whole ESC @.
TEST_F(Leftovers, ACrashSignalFromOutsideWaitsForWholeSequences) {
    constexpr int kBusyMs = 500;
    for (int signal_number : {SIGABRT, SIGSEGV, SIGTRAP, SIGSYS}) {
        SCOPED_TRACE(signal_number);
        const std::string fifo = dir_.path("busy" + std::to_string(signal_number));
        BusyFifo printer(fifo, 1);
        ASSERT_TRUE(printer.ready());
        PtySession s(options(kNodorlprint, {"LPT1=" + fifo}));
        ASSERT_TRUE(s.wait_until([&] { return waits_to_write(s.pid(), fifo); })) << "the byte never waited";
        int64_t busy_until = now_ms() + kBusyMs;
        s.signal(signal_number);
        s.pump_for(static_cast<int>(busy_until - now_ms()));
        std::string sent = printer.drain();
        EXPECT_NE(s.wait_exit(), 0);
        sent += printer.drain();
        EXPECT_EQ(hex(sent), kResetStream);
        EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
        EXPECT_TRUE(s.screen().cursor_visible()) << "cursor left hidden";
    }
}

// ---- the break key while the terminal takes no output yet ----

// A stalled connection: the terminal has taken nothing of the program's
// when the break key comes. The run ends at once, as the break key ends it
// anywhere, without waiting for the terminal, and nothing is sent.
TEST_F(Leftovers, TheBreakKeyBeforeTheFirstOutputIsTakenEndsTheRun) {
    RunOptions o = options(kDorlprint);
    o.output_stalled = true;
    PtySession s(o);
    ASSERT_TRUE(s.wait_keyboard_mode());
    ASSERT_TRUE(s.wait_until([&] { return waits_to_write(s.pid(), "/dev/tty"); })) << "the output never waited";
    EXPECT_EQ(s.bytes_received(), 0u) << "the terminal took output";
    s.type("\x1c");
    EXPECT_EQ(s.wait_exit(2000), 0);
    EXPECT_EQ(s.end_signal(), 0) << "ended by a signal";
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    s.resume_output();
    EXPECT_EQ(printed(), "");
}

// The same at a question, where the echo of a key waits for the terminal.
TEST_F(Leftovers, TheBreakKeyWhileTheEchoWaitsEndsTheRun) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.stall_output();
    s.type("y");
    ASSERT_TRUE(s.wait_until([&] { return waits_to_write(s.pid(), "/dev/tty"); })) << "the echo never waited";
    s.type("\x1c");
    EXPECT_EQ(s.wait_exit(2000), 0);
    EXPECT_EQ(s.end_signal(), 0) << "ended by a signal";
    EXPECT_TRUE(s.modes_unchanged()) << "terminal modes changed";
    s.resume_output();
    EXPECT_EQ(printed(), kResetStream);
}

// A terminal that takes the output again soon after the break key (a slow
// line, not a stalled one) gets all of it: the echo, then the fresh line.
TEST_F(Leftovers, TheBreakKeyAtAMomentarilyHeldTerminalKeepsItsOutput) {
    PtySession s(options(kDorlprint));
    ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
    s.stall_output();
    s.type("y");
    ASSERT_TRUE(s.wait_until([&] { return waits_to_write(s.pid(), "/dev/tty"); })) << "the echo never waited";
    s.type("\x1c");
    s.pump_for(100);
    s.resume_output();
    expect_clean_end(s, 0);
    EXPECT_EQ(s.screen().text(), setter_screen("y"));
    EXPECT_EQ(s.screen().cursor_row(), 4);
    EXPECT_EQ(s.screen().cursor_column(), 0);
}

// ---- a start-up check after a line the shell left open ----

// The message stands at the top left, over the shell's command; the
// shell's line below it, left open, is kept, and the shell goes on below
// that.
TEST_F(Leftovers, AFailedStartUpCheckEndsBelowALineTheShellLeftOpen) {
    RunOptions o = options(kDorlprint);
    o.shell_output = "$ printf WORKING...; dorlprint\r\nWORKING...";
    o.stack_limit = kTooLittleStack;
    PtySession s(o);
    expect_clean_end(s, 1);
    EXPECT_EQ(s.screen().text(), kTooBig + "\nWORKING...");
    EXPECT_EQ(s.screen().cursor_row(), 2);
    EXPECT_EQ(s.screen().cursor_column(), 0);
}

// ---- insert mode left on ----

// A terminal type terminfo does not know (a new emulator's, over ssh) gets
// the VT100 set, which resets it too.
TEST_F(Leftovers, InsertModeLeftOnDoesNotGarbleTheEcho) {
    for (const char* term : {"xterm-256color", "no-such-terminal"}) {
        SCOPED_TRACE(term);
        RunOptions o = options(kDorlprint);
        o.term = term;
        o.shell_output = "\x1b[4h$ dorlprint\r\n";
        PtySession s(o);
        ASSERT_TRUE(row_is(s, 4, kFirstQuestion)) << s.screen().text();
        s.type("abc\x7f\x7f\x7fy");
        ASSERT_TRUE(row_is(s, 4, answer_row(kFirstQuestion, "y"))) << s.screen().text();
        s.type("\r");
        ASSERT_TRUE(row_is(s, 6, kSecondQuestion)) << s.screen().text();
        s.type("n\r");
        expect_clean_end(s, 0);
        EXPECT_EQ(s.screen().text(), setter_screen("y", "n"));
    }
}

}  // namespace
