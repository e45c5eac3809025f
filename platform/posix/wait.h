// Waiting without using the processor: on a descriptor, on the self-pipe
// that signal handlers write to, or for a time. The bottom of the host: it
// calls nothing of the platform.
#pragma once

#include <stdint.h>

// Makes the self-pipe. Called once at start, after descriptors 0 to 2 are
// in place, so the pipe never takes one of them.
void wait_prepare();

// Wakes a wait in progress (or the next one). Async-signal-safe: it is what
// signal handlers call.
void wait_wake();

enum class WaitResult : uint8_t { ready, signalled, timed_out };

// Blocks until `fd` is ready for `events`, a wake-up comes or `timeout_ms`
// passes (-1: no limit). With `fd` -1 only a wake-up or the time ends it.
WaitResult wait_for_fd(int fd, short events, int timeout_ms);

// The same for any of two descriptors; each -1 to leave it out.
struct WaitFd {
    int fd;
    short events;
};
WaitResult wait_for_fds(WaitFd first, WaitFd second, int timeout_ms);

// Milliseconds of the monotonic clock.
int64_t wait_now_ms();
