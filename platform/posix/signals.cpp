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
std::atomic<int> held_crash{0};  // the signal of a crash held, or 0
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "flags set from signal handlers must be lock-free");

SignalReactions reactions{};
bool ending = false;
WholeSequences printer_run;

// The signals with a job of their own; every other signal whose default
// action ends the process and that comes from outside (a kill, a timer, a
// limit) ends the run as SIGTERM does. The faults below are handled as a
// crash: the code they come from cannot go on.
constexpr int kOwnSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH, SIGFPE, SIGPIPE, SIGXFSZ};
constexpr int kOutsideEndSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
#ifdef SIGSTKFLT
                                      SIGSTKFLT,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Faults the processor raises again by itself when the instruction runs again.
constexpr int kRepeatingFaults[] = {SIGSEGV, SIGBUS, SIGILL};

struct sigaction saved_actions[NSIG];
bool handled[NSIG];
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

// Sent by another process: kill(), sigqueue(), tgkill() (si_code <= 0) from
// a process other than this one.
bool sent_from_outside(const siginfo_t* info) {
    return info == nullptr || (info->si_code <= 0 && info->si_pid != getpid());
}

// A write to a pipe without a reader, or past the file-size limit, raises
// SIGPIPE or SIGXFSZ in the writer itself (SI_USER, from this process), and
// the write fails with EPIPE or EFBIG, which the port reports: that signal
// is left alone. Sent from outside, either ends the run like any other.
void on_write_signal(int signal_number, siginfo_t* info, void*) {
    if (sent_from_outside(info)) on_end_signal(signal_number);
}

void on_end_signal_info(int signal_number, siginfo_t*, void*) { on_end_signal(signal_number); }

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

bool repeats_by_itself(int signal_number, const siginfo_t* info) {
    if (info == nullptr || info->si_code <= 0) return false;  // sent by a process
    for (int fault : kRepeatingFaults) {
        if (fault == signal_number) return true;
    }
    return false;
}

// A signal the process sent itself (abort(), raise()) comes from the code
// it interrupts, which must not go on: like a real fault it cannot wait.
bool sent_by_itself(const siginfo_t* info) {
    return info != nullptr && (info->si_code == SI_TKILL || info->si_code == SI_USER) && info->si_pid == getpid();
}

// 1. the crash reaction (the terminal given back), or, when it cannot act
//    yet, the crash held and the wait woken, so that ordinary code raises
//    it again soon; one that another process sent (kill -ABRT, -SEGV) is
//    always held, so that it waits, as the ends do, until the printer
//    holds whole sequences;
// 2. the action that was there before our own put back;
// 3. the signal raised again, to arrive once this handler returns, unless
//    it is a real fault, which happens again by itself when the faulting
//    instruction runs again.
void on_crash(int signal_number, siginfo_t* info, void*) {
    bool repeats = repeats_by_itself(signal_number, info);
    CrashWait wait = repeats || sent_by_itself(info) ? CrashWait::impossible : CrashWait::possible;
    if (sent_from_outside(info) || (reactions.crash != nullptr && !reactions.crash(wait))) {
        int none = 0;
        held_crash.compare_exchange_strong(none, signal_number);
        wait_wake();
        return;
    }
    if (signal_number > 0 && signal_number < NSIG) sigaction(signal_number, &saved_actions[signal_number], nullptr);
    if (!repeats) raise(signal_number);
}

// A held crash's handler runs again, now that the reaction can act.
void raise_held_crash() {
    int signal_number = held_crash.exchange(0);
    if (signal_number != 0) raise(signal_number);
}

// Every handler runs with the other signals blocked, so that a crash
// reaction never runs inside another handler. A handler that only notes
// lets the interrupted call go on, as SA_RESTART does for the others.
enum class Interrupted : uint8_t { fails, restarts };

void set_info_handler(int signal_number, void (*handler)(int, siginfo_t*, void*),
                      Interrupted interrupted = Interrupted::fails) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | (interrupted == Interrupted::restarts ? SA_RESTART : 0);
    if (sigaction(signal_number, &action, &saved_actions[signal_number]) == 0) handled[signal_number] = true;
}

void set_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(signal_number, &action, &saved_actions[signal_number]) == 0) handled[signal_number] = true;
}

bool ignored_at_start(int signal_number) {
    struct sigaction found {};
    return sigaction(signal_number, nullptr, &found) != 0 || found.sa_handler == SIG_IGN;
}

// A signal ignored when the program started stays ignored.
void set_crash_handler(int signal_number) {
    if (!ignored_at_start(signal_number)) set_info_handler(signal_number, on_crash);
}

void set_end_handler(int signal_number) {
    if (!ignored_at_start(signal_number)) set_info_handler(signal_number, on_end_signal_info, Interrupted::restarts);
}

// A parent may have blocked signals (a service manager, a script's trap):
// those the program handles would then never reach it, and a SIGTERM would
// wait for the printer's time-out. They are let through from the start.
void unblock_handled() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (handled[signal_number]) sigaddset(&signals, signal_number);
    }
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

void call(void (*reaction)()) {
    if (reaction != nullptr) reaction();
}

}  // namespace

void signals_install(const SignalReactions& given) {
    if (installed) return;
    reactions = given;
    for (int signal_number : kOwnSignals) {
        switch (signal_number) {
        case SIGINT: case SIGQUIT: set_handler(signal_number, on_break_signal); break;
        case SIGTERM: set_handler(signal_number, on_end_signal); break;
        case SIGHUP:
            // Under nohup SIGHUP stays ignored; the terminal going away
            // still ends the run, through the key wait.
            if (!ignored_at_start(SIGHUP)) set_handler(signal_number, on_end_signal);
            break;
        case SIGTSTP: set_handler(signal_number, on_suspend_signal); break;
        case SIGCONT: set_handler(signal_number, on_resume_signal); break;
        case SIGWINCH: set_handler(signal_number, on_redraw_signal); break;
        case SIGPIPE: case SIGXFSZ: set_info_handler(signal_number, on_write_signal, Interrupted::restarts); break;
        case SIGFPE: set_info_handler(signal_number, on_arithmetic_fault); break;
        default: break;
        }
    }
    for (int signal_number : kOutsideEndSignals) set_end_handler(signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) set_end_handler(signal_number);
    for (int signal_number : kCrashSignals) set_crash_handler(signal_number);
    unblock_handled();
    installed = true;
}

// A crash still held once the actions are as found takes the course it
// would have taken without the program.
void signals_restore() {
    if (!installed) return;
    installed = false;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (!handled[signal_number]) continue;
        sigaction(signal_number, &saved_actions[signal_number], nullptr);
        handled[signal_number] = false;
    }
    raise_held_crash();
}

// A held crash is raised where the printer holds whole sequences, also
// where a noted end is kept back (the caller's own way of ending is for
// the end, not for a crash).
void signals_service(Ends ends) {
    if (!installed) return;
    if (whole_sequences_allow_end(printer_run, Ends::acted_on)) raise_held_crash();
    if (whole_sequences_allow_end(printer_run, ends)) {
        int signal_number = end_signal.load();
        if (signal_number != 0 && !ending && reactions.end != nullptr) {
            ending = true;
            reactions.end(static_cast<uint8_t>(kSignalExitBase + signal_number));
        }
        if (fault_sent.exchange(false) && reactions.fault != nullptr) reactions.fault(Fault::division, 0);
    }
    if (suspend_requested.exchange(false)) call(reactions.suspend);
    if (resumed.exchange(false)) call(reactions.resume);
    if (redraw_requested.exchange(false)) call(reactions.redraw);
}

void signals_note_sequence_boundary() { whole_sequences_note_boundary(printer_run); }

void signals_note_byte_taken() { whole_sequences_note_byte_taken(printer_run); }

void signals_note_hang_up() { on_end_signal(SIGHUP); }

bool signals_end_pending() { return end_signal.load() != 0; }

bool signals_crash_held() { return held_crash.load() != 0; }

uint8_t signals_end_status() {
    int signal_number = end_signal.load();
    return signal_number == 0 ? 0 : static_cast<uint8_t>(kSignalExitBase + signal_number);
}

bool signals_break_take() { return break_requested.exchange(false); }

bool signals_break_pending() { return break_requested.load(); }

// SIGTSTP's default action for a moment, with the signal let through, then
// our handler again. Whatever the stop, a redraw follows.
void signals_stop() {
    struct sigaction ours;
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t just_stop;
    sigemptyset(&just_stop);
    sigaddset(&just_stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    redraw_requested.store(true);
}
