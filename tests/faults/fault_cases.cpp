#include "fault_cases.h"

#include <string>

namespace {

// Calls that never fail, whose C library wrappers take any result as a
// value: an injected error there would be a process ID, a user ID or a
// program break that no kernel returns. rt_sigreturn and restart_syscall
// are the kernel's own steps of signal delivery, and the exits never come
// back.
const char* const kCannotFail[] = {
    "exit", "exit_group", "rt_sigreturn", "restart_syscall", "brk", "getpid", "getppid", "gettid", "getuid",
    "geteuid", "getgid", "getegid", "getpgrp", "umask", "sched_yield",
};

// Calls that can wait as such, and so be interrupted. close is not one of
// them: Linux frees the descriptor before it could report EINTR, so that a
// retry would close whatever took the number since.
const char* const kWaiting[] = {
    "read", "readv", "pread64", "preadv", "write", "writev", "pwrite64", "pwritev", "poll", "ppoll",
    "select", "pselect6", "epoll_wait", "epoll_pwait", "nanosleep", "clock_nanosleep", "wait4", "waitid",
    "rt_sigsuspend", "rt_sigtimedwait", "pause",
};

// Requests that make fcntl and ioctl wait: a lock held elsewhere, output
// still draining to the terminal. flock waits unless told not to.
const char* const kWaitingRequests[] = {"F_SETLKW", "F_OFD_SETLKW", "TCSETSW", "TCSETSF", "TCSBRK"};

const char* const kReadsAndWrites[] = {"read", "readv", "pread64", "preadv", "write", "writev", "pwrite64", "pwritev"};

// Calls that make a process, which the system refuses with EAGAIN at a
// limit of processes or of memory: posix_spawn() of a spooler command.
const char* const kMakingProcesses[] = {"clone", "clone3", "fork", "vfork"};

template <size_t N>
bool listed(const std::string& name, const char* const (&list)[N]) {
    for (const char* entry : list) {
        if (name == entry) return true;
    }
    return false;
}

bool names_waiting_request(const std::string& text) {
    for (const char* request : kWaitingRequests) {
        if (text.find(std::string(", ") + request) != std::string::npos) return true;
    }
    return false;
}

// Opening a device may wait for it (a serial line's carrier, a printer),
// unless the open asks not to.
bool opens_waiting_device(const TracedCall& call) {
    bool is_open = call.name == "open" || call.name == "openat";
    return is_open && call.text.find("\"/dev/") != std::string::npos &&
           call.text.find("O_NONBLOCK") == std::string::npos;
}

bool can_be_interrupted(const TracedCall& call) {
    if (listed(call.name, kWaiting)) return true;
    if (call.name == "flock") return call.text.find("LOCK_NB") == std::string::npos;
    if (call.name == "fcntl" || call.name == "ioctl") return names_waiting_request(call.text);
    return opens_waiting_device(call);
}

}  // namespace

const char* fault_errno_name(Fault fault) {
    switch (fault) {
        case Fault::io_error: return "EIO";
        case Fault::interrupted: return "EINTR";
        case Fault::try_again: return "EAGAIN";
        case Fault::process_limit: return "EAGAIN";
    }
    return "";
}

bool fault_asks_again(Fault fault) { return fault == Fault::interrupted || fault == Fault::try_again; }

std::vector<FaultCase> fault_cases(const std::vector<TracedCall>& calls) {
    std::vector<FaultCase> cases;
    for (const TracedCall& call : calls) {
        if (listed(call.name, kCannotFail)) continue;
        cases.push_back({call, Fault::io_error});
        if (can_be_interrupted(call)) cases.push_back({call, Fault::interrupted});
        if (listed(call.name, kReadsAndWrites)) cases.push_back({call, Fault::try_again});
        if (listed(call.name, kMakingProcesses)) cases.push_back({call, Fault::process_limit});
    }
    return cases;
}
