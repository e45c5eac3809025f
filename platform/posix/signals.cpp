// Signals on this platform. Handlers only note what happened and wake the
// wait through a self-pipe; everything else is done by ordinary code in
// signals_service(), called from the key wait and the printer wait.
//
//   SIGINT, SIGQUIT   the break request (Ctrl-\ on the terminal, kill -INT,
//                     a BREAK on a serial line)
//   SIGTERM, SIGHUP   the run ends through the normal end, status 128 + signal
//   SIGTSTP           suspend with the terminal given back, redraw after
//   SIGCONT           the keyboard mode set again (a shell may have put its
//                     own modes on the terminal during a stop), then as
//   SIGWINCH          draw the screen again (size read anew)
//   SIGFPE            run-time error 11 (division) or 6 (overflow); one sent
//                     by another process (kill -FPE) counts as a division
//   SIGPIPE           ignored: a spooler that has gone shows as EPIPE
//   SIGSEGV, SIGBUS,  a crash: the terminal given back, then the signal goes
//   SIGILL, SIGABRT   on to what was there before (the default, a core dump,
//                     or a sanitizer's report)
#include "platform/posix/host.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr uint8_t kErrorDivision = 11;
constexpr uint8_t kErrorOverflow = 6;
constexpr uint8_t kSignalExitBase = 128;

std::atomic<bool> break_requested{false};
std::atomic<int> end_signal{0};
std::atomic<bool> suspend_requested{false};
std::atomic<bool> redraw_requested{false};
std::atomic<bool> resumed{false};
std::atomic<bool> fault_sent{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "flags set from signal handlers must be lock-free");

int wake_pipe[2] = {-1, -1};
FaultHandler fault_handler = nullptr;
EndHandler end_handler = nullptr;
bool ending = false;

constexpr int kHandledSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGTSTP, SIGCONT, SIGWINCH,
                                   SIGFPE,  SIGPIPE, SIGSEGV, SIGBUS,  SIGILL,  SIGABRT};
constexpr int kSignalCount = sizeof kHandledSignals / sizeof kHandledSignals[0];
struct sigaction saved_actions[kSignalCount];
bool installed = false;

void wake() {
    int saved_errno = errno;
    char byte = 0;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

void on_break_signal(int) {
    break_requested.store(true);
    wake();
}

void on_end_signal(int signal_number) {
    int none = 0;
    end_signal.compare_exchange_strong(none, signal_number);
    wake();
}

void on_suspend_signal(int) {
    suspend_requested.store(true);
    wake();
}

void on_redraw_signal(int) {
    redraw_requested.store(true);
    wake();
}

void on_resume_signal(int) {
    resumed.store(true);
    on_redraw_signal(SIGCONT);
}

// A division fault is synchronous: returning would repeat the instruction,
// so the handler reports it straight away and never returns. A SIGFPE that
// another process sent (si_code SI_USER, SI_QUEUE, SI_TKILL, all <= 0) can
// come in the middle of a screen update, so it is only noted here and
// reported by signals_service(), like the other signals.
void on_arithmetic_fault(int, siginfo_t* info, void*) {
    if (info == nullptr || info->si_code <= 0) {
        fault_sent.store(true);
        wake();
        return;
    }
    bool overflow = info != nullptr && (info->si_code == FPE_INTOVF || info->si_code == FPE_FLTOVF);
    if (fault_handler != nullptr) fault_handler(overflow ? kErrorOverflow : kErrorDivision);
    _exit(kSignalExitBase + SIGFPE);
}

int handled_index(int signal_number) {
    for (int i = 0; i < kSignalCount; ++i) {
        if (kHandledSignals[i] == signal_number) return i;
    }
    return -1;
}

// 1. the terminal's modes as found and the cursor shown;
// 2. the action that was there before our own put back;
// 3. a signal another process sent (or abort's) raised again, to arrive
//    once this handler returns; a real fault happens again by itself when
//    the faulting instruction runs again.
void on_crash(int signal_number, siginfo_t* info, void*) {
    terminal_restore_after_crash();
    int i = handled_index(signal_number);
    if (i >= 0) sigaction(signal_number, &saved_actions[i], nullptr);
    if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void set_info_handler(int signal_number, void (*handler)(int, siginfo_t*, void*), struct sigaction* saved) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(signal_number, &action, saved);
}

void set_handler(int signal_number, void (*handler)(int), struct sigaction* saved) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, saved);
}

void drain_wake_pipe() {
    char bytes[64];
    while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

// 1. the cursor shown and the terminal's modes given back;
// 2. stop, with the default action of SIGTSTP;
// 3. after SIGCONT: keyboard mode again and the whole screen redrawn.
void suspend() {
    video_release_cursor();
    terminal_restore_modes();
    struct sigaction ours;
    set_handler(SIGTSTP, SIG_DFL, &ours);
    sigset_t just_stop;
    sigemptyset(&just_stop);
    sigaddset(&just_stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    terminal_enter_keyboard_mode();
    redraw_requested.store(true);
}

}  // namespace

void signals_prepare() {
    if (wake_pipe[0] >= 0) return;
    if (pipe(wake_pipe) != 0) return;
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

void signals_install(FaultHandler on_fault, EndHandler on_end) {
    if (installed) return;
    fault_handler = on_fault;
    end_handler = on_end;
    for (int i = 0; i < kSignalCount; ++i) {
        int signal_number = kHandledSignals[i];
        switch (signal_number) {
        case SIGINT: case SIGQUIT: set_handler(signal_number, on_break_signal, &saved_actions[i]); break;
        case SIGTERM: case SIGHUP: set_handler(signal_number, on_end_signal, &saved_actions[i]); break;
        case SIGTSTP: set_handler(signal_number, on_suspend_signal, &saved_actions[i]); break;
        case SIGCONT: set_handler(signal_number, on_resume_signal, &saved_actions[i]); break;
        case SIGWINCH: set_handler(signal_number, on_redraw_signal, &saved_actions[i]); break;
        case SIGPIPE: set_handler(signal_number, SIG_IGN, &saved_actions[i]); break;
        case SIGFPE: set_info_handler(signal_number, on_arithmetic_fault, &saved_actions[i]); break;
        case SIGSEGV: case SIGBUS: case SIGILL: case SIGABRT:
            set_info_handler(signal_number, on_crash, &saved_actions[i]);
            break;
        default: break;
        }
    }
    installed = true;
}

void signals_restore() {
    if (!installed) return;
    installed = false;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kHandledSignals[i], &saved_actions[i], nullptr);
}

void signals_service() {
    if (!installed) return;
    int signal_number = end_signal.load();
    if (signal_number != 0 && !ending && end_handler != nullptr) {
        ending = true;
        end_handler(static_cast<uint8_t>(kSignalExitBase + signal_number));
    }
    if (fault_sent.exchange(false) && fault_handler != nullptr) fault_handler(kErrorDivision);
    if (suspend_requested.exchange(false)) suspend();
    if (resumed.exchange(false)) terminal_renew_keyboard_mode();
    if (redraw_requested.exchange(false)) video_redraw();
}

bool signals_break_take() { return break_requested.exchange(false); }

WaitResult wait_for_fd(int fd, short events, int timeout_ms) {
    struct pollfd fds[2] = {{fd, events, 0}, {wake_pipe[0], POLLIN, 0}};
    int n = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (n < 0) return errno == EINTR ? WaitResult::signalled : WaitResult::ready;
    if (n == 0) return WaitResult::timed_out;
    if (wake_pipe[0] >= 0 && (fds[1].revents & POLLIN)) {
        drain_wake_pipe();
        return WaitResult::signalled;
    }
    return WaitResult::ready;
}

int64_t monotonic_ms() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
