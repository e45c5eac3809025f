/*
 * Blocks in poll() on up to two descriptors plus the read end of a non-blocking pipe, so a byte
 * written from a signal handler ends the wait even when it arrives just before poll() starts.
 * wait_prepare() has to run first: until then the pipe's ends are -1 and a wake-up is dropped.
 */
#include "platform/posix/wait.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

int wake_pipe[2] = {-1, -1};

void drain_wake_pipe() {
    char bytes[64];
    while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void wait_prepare() {
    if (wake_pipe[0] >= 0) return;
    if (pipe(wake_pipe) != 0) return;
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

void wait_wake() {
    if (wake_pipe[1] < 0) return;
    // A handler may run between a failed call and the check of its errno, so write() must not
    // leave its own there.
    int saved_errno = errno;
    char byte = 0;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

WaitResult wait_for_fd(int fd, short events, int timeout_ms) {
    return wait_for_fds(WaitFd{fd, events}, WaitFd{-1, 0}, timeout_ms);
}

WaitResult wait_for_fds(WaitFd first, WaitFd second, int timeout_ms) {
    struct pollfd fds[3] = {{first.fd, first.events, 0}, {second.fd, second.events, 0}, {wake_pipe[0], POLLIN, 0}};
    int n = poll(fds, wake_pipe[0] >= 0 ? 3 : 2, timeout_ms);
    if (n < 0) return errno == EINTR ? WaitResult::signalled : WaitResult::ready;
    if (n == 0) return WaitResult::timed_out;
    // A wake-up wins over a ready descriptor, which the next poll() reports again.
    if (wake_pipe[0] >= 0 && (fds[2].revents & POLLIN)) {
        drain_wake_pipe();
        return WaitResult::signalled;
    }
    return WaitResult::ready;
}

int64_t wait_now_ms() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
