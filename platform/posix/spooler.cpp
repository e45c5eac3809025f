#include "platform/posix/spooler.h"

#include "platform/posix/output_tail.h"
#include "platform/posix/process_tree.h"
#include "platform/posix/wait.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long a command that outlived the time-out has after SIGTERM.
constexpr int kCommandGraceMs = 1000;
// How often the end wait looks for the command's end where the kernel gives
// no descriptor for it (pidfd_open), and whether it has been stopped.
constexpr int kCommandPollMs = 20;
constexpr int kStopCheckMs = 100;
// The pipe the command's output waits in for us: with the tail kept, far
// less than 64 KiB of it is ever held.
constexpr int kOutputPipeBytes = 16384;
constexpr const char* kDrainProgram = "/bin/cat";

pid_t command = -1;
int command_output = -1;  // the read end of the pipe of its stdout and stderr
OutputTail output{};

// Reads what the command has written so far, without waiting. At the end of
// its output (every writer closed) the pipe is closed.
void read_output() {
    char bytes[kOutputTailBytes];
    while (command_output >= 0) {
        ssize_t n = read(command_output, bytes, sizeof bytes);
        if (n > 0) {
            output_tail_append(output, bytes, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n == 0 || errno != EAGAIN) {
                close(command_output);
                command_output = -1;
            }
            return;
        }
    }
}

// How the command ended, when it has; false while it runs. A wait that
// fails leaves its end unknown.
bool command_done(pid_t pid, int* status, SpoolerEnd* end) {
    for (;;) {
        pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid) {
            *end = SpoolerEnd::ended;
            return true;
        }
        if (done == 0) return false;
        if (errno == EINTR) continue;
        *status = errno;
        *end = SpoolerEnd::not_learnt;
        return true;
    }
}

// Waits for the command until `deadline_ms`, reading its output meanwhile,
// or until a wake-up after which `stop_waiting` says to. Where the kernel
// gives a descriptor for the process the wait is on it as well.
SpoolerEnd wait_for_command(pid_t pid, int64_t deadline_ms, bool (*stop_waiting)(), int* status) {
    int pidfd = -1;
#ifdef SYS_pidfd_open
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    SpoolerEnd end = SpoolerEnd::timed_out;
    int64_t next_stop_check = 0;
    for (;;) {
        read_output();
        if (command_done(pid, status, &end)) break;
        int64_t now = wait_now_ms();
        if (now >= next_stop_check) {
            if (process_tree_stopped(pid)) {
                end = SpoolerEnd::wanted_terminal;
                break;
            }
            next_stop_check = now + kStopCheckMs;
        }
        int64_t left = deadline_ms - now;
        if (left <= 0) {
            end = SpoolerEnd::timed_out;
            break;
        }
        int64_t slice = pidfd >= 0 ? next_stop_check - now : kCommandPollMs;
        if (slice > left) slice = left;
        WaitResult woken =
            wait_for_fds(WaitFd{pidfd, POLLIN}, WaitFd{command_output, POLLIN}, static_cast<int>(slice));
        if (woken == WaitResult::signalled && stop_waiting != nullptr && stop_waiting()) {
            end = SpoolerEnd::stopped_waiting;
            break;
        }
    }
    read_output();
    if (pidfd >= 0) close(pidfd);
    return end;
}

// A command stopped for wanting the terminal is killed where it stands:
// SIGCONT, or a SIGTERM it catches, would let it run on to the terminal
// (sudo writes its password prompt over the dialogue once it is continued).
// One still running gets SIGTERM and, after the grace period, SIGKILL. No
// SIGCONT goes with the SIGTERM, so a process that stops meanwhile stays
// stopped until the SIGKILL. The command is reaped either way.
void end_command(pid_t pid) {
    if (!process_tree_stopped(pid)) {
        kill(-pid, SIGTERM);
        int status = 0;
        if (wait_for_command(pid, wait_now_ms() + kCommandGraceMs, nullptr, &status) == SpoolerEnd::ended) return;
    }
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// A process the program starts gets the signals and mask a shell would give
// it, whatever the run has blocked or caught, and the process group
// `group` (0: one of its own).
void set_attributes(posix_spawnattr_t* attributes, pid_t group) {
    posix_spawnattr_init(attributes);
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(attributes, &signals);
    posix_spawnattr_setpgroup(attributes, group);
    posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
}

// A command left to finish alone may still write: cat, in its process
// group, reads that and throws it away, so that no write of the command
// meets a pipe without a reader, which would end it by SIGPIPE, and none
// blocks on a full pipe. The read end is handed over blocking: O_NONBLOCK
// belongs to the open file, which cat then shares, and would make cat's
// first read of an empty pipe fail and end it at once. No one else reads
// the pipe from here on, as ours is closed. Without cat the pipe is closed
// all the same.
void drain_output_after_us(pid_t pid) {
    if (command_output < 0) return;
    fcntl(command_output, F_SETFL, fcntl(command_output, F_GETFL) & ~O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, command_output, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    set_attributes(&attributes, pid);
    const char* argv[] = {"cat", nullptr};
    pid_t drain = -1;
    posix_spawn(&drain, kDrainProgram, &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(command_output);
    command_output = -1;
}

}  // namespace

// 1. a pipe for its standard input, and one for its output;
// 2. the command started with the ends it reads and writes;
// 3. our ends of both pipes kept, and made non-blocking. The command's ends
//    are open files of their own, so they stay blocking: a filter such as
//    cat fails on a non-blocking input that is empty for a moment.
int spooler_start(const char* text) {
    int input[2];
    int said[2];
    if (pipe2(input, O_CLOEXEC) != 0) return -1;
    if (pipe2(said, O_CLOEXEC) != 0) {
        int error = errno;
        close(input[0]);
        close(input[1]);
        errno = error;
        return -1;
    }
    fcntl(said[0], F_SETPIPE_SZ, kOutputPipeBytes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    set_attributes(&attributes, 0);
    const char* argv[] = {"sh", "-c", text, nullptr};
    int error = posix_spawn(&command, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    close(said[1]);
    if (error != 0) {
        command = -1;
        close(input[1]);
        close(said[0]);
        errno = error;
        return -1;
    }
    command_output = said[0];
    fcntl(command_output, F_SETFL, fcntl(command_output, F_GETFL) | O_NONBLOCK);
    fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
    return input[1];
}

bool spooler_running() { return command > 0; }

SpoolerEnd spooler_finish(int timeout_ms, bool (*stop_waiting)(), int* status) {
    pid_t pid = command;
    command = -1;
    SpoolerEnd end = wait_for_command(pid, wait_now_ms() + timeout_ms, stop_waiting, status);
    // One found stopped for the terminal as the wait is cut short could not
    // finish alone: once the run has gone its process group is orphaned,
    // and the kernel's SIGHUP and SIGCONT would let a command that catches
    // SIGHUP run on to the terminal.
    if (end == SpoolerEnd::stopped_waiting && process_tree_stopped(pid)) end = SpoolerEnd::wanted_terminal;
    if (end == SpoolerEnd::timed_out || end == SpoolerEnd::wanted_terminal) end_command(pid);
    if (end == SpoolerEnd::stopped_waiting) {
        drain_output_after_us(pid);
    } else if (command_output >= 0) {
        close(command_output);
        command_output = -1;
    }
    return end;
}

size_t spooler_output(char* lines, uint64_t* left_out) {
    size_t length = output_tail_lines(output, lines, left_out);
    output = OutputTail{};
    return length;
}
