// Reading the logs strace writes (`-o FILE`) of one traced process: the
// system calls a run made, and the one a fault was injected into.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One system call as strace wrote it.
struct TracedCall {
    std::string name;  // "ioctl"
    // 1 for the first call of this name in the process, the dynamic
    // loader's included: the count strace's `when=` option takes.
    int occurrence = 0;
    std::string text;  // the call up to its result: `ioctl(3, TCGETS, {...})`
};

// The calls of a log written with stack traces (`-k`), from the first one
// made with `main` on the stack on; the calls before it are the dynamic
// loader's and the static constructors'. Calls the sanitizer runtimes make
// on their own account are left out: failing them tests the runtime, not
// the program. Empty when no call passes through `main`.
std::vector<TracedCall> calls_from_main(const std::string& log);

// The call of a log that strace marked as injected, or nothing when the run
// never reached it.
std::optional<TracedCall> injected_call(const std::string& log);

// A call in a few characters for a report line: the name and its first
// arguments, with what a descriptor refers to in a word when strace
// annotated it (`-y`): `ioctl(3<tty>, TCSETS, ...)`, `close(7<printer>)`.
std::string short_call(const TracedCall& call);
