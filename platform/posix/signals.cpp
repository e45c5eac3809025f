#include "platform/posix/signals.h"

#include "platform/posix/wait.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr uint8_t kSignalExitBase = 128;

std::atomic<bool> break_requested{false};
std::atomic<int> end_signal{0};
std::atomic<bool> suspend_requested{false};
std::atomic<bool> redraw_requested{false};
std::atomic<bool> resumed{false};
std::atomic<bool> fault_sent{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "flags set from signal handlers must be lock-free");

SignalReactions reactions{};
bool ending = false;

constexpr int kHandledSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGTSTP, SIGCONT, SIGWINCH,
                                   SIGFPE,  SIGPIPE, SIGSEGV, SIGBUS,  SIGILL,  SIGABRT};
constexpr int kSignalCount = sizeof kHandledSignals / sizeof kHandledSignals[0];
struct sigaction saved_actions[kSignalCount];
bool installed = false;

void on_break_signal(int) {
    break_requested.store(true);
    wait_wake();
}

void on_end_signal(int signal_number) {
    int none = 0;
    end_signal.compare_exchange_strong(none, signal_number);
    wait_wake();
}

void on_suspend_signal(int) {
    suspend_requested.store(true);
    wait_wake();
}

void on_redraw_signal(int) {
    redraw_requested.store(true);
    wait_wake();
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
        wait_wake();
        return;
    }
    bool overflow = info->si_code == FPE_INTOVF || info->si_code == FPE_FLTOVF;
    if (reactions.fault != nullptr) reactions.fault(overflow ? Fault::overflow : Fault::division, 0);
    _exit(kSignalExitBase + SIGFPE);
}

int handled_index(int signal_number) {
    for (int i = 0; i < kSignalCount; ++i) {
        if (kHandledSignals[i] == signal_number) return i;
    }
    return -1;
}

// 1. the crash reaction (the terminal given back);
// 2. the action that was there before our own put back;
// 3. a signal another process sent (or abort's) raised again, to arrive
//    once this handler returns; a real fault happens again by itself when
//    the faulting instruction runs again.
void on_crash(int signal_number, siginfo_t* info, void*) {
    if (reactions.crash != nullptr) reactions.crash();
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

void call(void (*reaction)()) {
    if (reaction != nullptr) reaction();
}

}  // namespace

void signals_install(const SignalReactions& given) {
    if (installed) return;
    reactions = given;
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
    if (signal_number != 0 && !ending && reactions.end != nullptr) {
        ending = true;
        reactions.end(static_cast<uint8_t>(kSignalExitBase + signal_number));
    }
    if (fault_sent.exchange(false) && reactions.fault != nullptr) reactions.fault(Fault::division, 0);
    if (suspend_requested.exchange(false)) call(reactions.suspend);
    if (resumed.exchange(false)) call(reactions.resume);
    if (redraw_requested.exchange(false)) call(reactions.redraw);
}

bool signals_break_take() { return break_requested.exchange(false); }

// SIGTSTP's default action for a moment, with the signal let through, then
// our handler again. Whatever the stop, a redraw follows.
void signals_stop() {
    struct sigaction ours;
    set_handler(SIGTSTP, SIG_DFL, &ours);
    sigset_t just_stop;
    sigemptyset(&just_stop);
    sigaddset(&just_stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    redraw_requested.store(true);
}
