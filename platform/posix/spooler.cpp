#include "platform/posix/spooler.h"

#include "platform/posix/wait.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long a command that outlived the time-out has after SIGTERM.
constexpr int kCommandGraceMs = 1000;
// How often the end wait looks for the command where the kernel gives no
// descriptor for it (pidfd_open).
constexpr int kCommandPollMs = 20;

pid_t command = -1;
int command_output = -1;  // what the command wrote to its stdout and stderr

int output_file() {
    int fd = memfd_create("lpt1-command-output", MFD_CLOEXEC);
    if (fd >= 0) return fd;
    char name[] = "/tmp/dorlprint-XXXXXX";
    fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) unlink(name);
    return fd;
}

// Waits for the command until `deadline_ms`, or until a wake-up after which
// `stop_waiting` says to. Where the kernel gives a descriptor for the
// process the wait is on it; elsewhere the process is looked at every
// kCommandPollMs.
SpoolerEnd wait_for_command(pid_t pid, int64_t deadline_ms, bool (*stop_waiting)(), int* status) {
    int pidfd = -1;
#ifdef SYS_pidfd_open
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    SpoolerEnd end = SpoolerEnd::timed_out;
    for (;;) {
        pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            end = SpoolerEnd::ended;
            break;
        }
        int64_t left = deadline_ms - wait_now_ms();
        if (left <= 0) break;
        int slice = pidfd >= 0 || left < kCommandPollMs ? static_cast<int>(left) : kCommandPollMs;
        if (wait_for_fd(pidfd, POLLIN, slice) == WaitResult::signalled && stop_waiting != nullptr && stop_waiting()) {
            end = SpoolerEnd::stopped_waiting;
            break;
        }
    }
    if (pidfd >= 0) close(pidfd);
    return end;
}

// SIGTERM to the command's process group, SIGKILL after the grace period,
// and the command reaped.
void end_command(pid_t pid) {
    kill(-pid, SIGTERM);
    int status = 0;
    if (wait_for_command(pid, wait_now_ms() + kCommandGraceMs, nullptr, &status) == SpoolerEnd::ended) return;
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

int spooler_start(const char* text) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    command_output = output_file();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    if (command_output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, command_output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, command_output, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    const char* argv[] = {"sh", "-c", text, nullptr};
    int error = posix_spawn(&command, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[0]);
    if (error != 0) {
        close(fds[1]);
        errno = error;
        return -1;
    }
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    return fds[1];
}

bool spooler_running() { return command > 0; }

SpoolerEnd spooler_finish(int timeout_ms, bool (*stop_waiting)(), int* status) {
    pid_t pid = command;
    command = -1;
    SpoolerEnd end = wait_for_command(pid, wait_now_ms() + timeout_ms, stop_waiting, status);
    if (end == SpoolerEnd::timed_out) end_command(pid);
    return end;
}

size_t spooler_take_output(char* bytes, size_t capacity) {
    if (command_output < 0) return 0;
    ssize_t n = pread(command_output, bytes, capacity, 0);
    close(command_output);
    command_output = -1;
    return n > 0 ? static_cast<size_t>(n) : 0;
}
