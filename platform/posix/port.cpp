// The port is opened at the first byte, never before. Each byte is written
// on its own without blocking, so a capture file holds every accepted byte
// at once, and a refused byte is waited for here.
#include "platform/posix/port.h"

#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

constexpr int kDefaultTimeoutMs = 20000;
constexpr double kLongestTimeoutSeconds = 86400.0;
constexpr const char* kDefaultDevices[] = {"/dev/usb/lp0", "/dev/lp0"};
constexpr char kCommandMark = '|';
// How often a port is tried again when its driver cannot say when it will
// take a byte.
constexpr int kRetryIntervalMs = 10;

struct Port {
    bool open = false;
    int fd = -1;
    bool is_command = false;
    std::string name;  // the path, or the command
    pid_t command = -1;
    int timeout_ms = kDefaultTimeoutMs;
    std::string unreachable;  // the one line for standard error
};

Port port;

int timeout_from_environment() {
    const char* setting = getenv("LPT1_TIMEOUT");
    if (setting == nullptr || *setting == '\0') return kDefaultTimeoutMs;
    char* end = nullptr;
    double seconds = strtod(setting, &end);
    if (*end != '\0' || !isfinite(seconds) || seconds < 0 || seconds > kLongestTimeoutSeconds) return kDefaultTimeoutMs;
    return static_cast<int>(seconds * 1000);
}

std::string seconds_text(int ms) {
    char text[32];
    snprintf(text, sizeof text, "%g s", ms / 1000.0);
    return text;
}

void note_unreachable(const std::string& reason) {
    if (!port.unreachable.empty()) return;
    port.unreachable = std::string(diagnostics_program_name()) + ": LPT1 " + (port.is_command ? "command " : "") + port.name +
                       ": " + reason;
}

bool is_device_path(const std::string& path) { return path.compare(0, 5, "/dev/") == 0; }

// The system's reason, with what to mend where that is clear.
std::string open_failure_reason(const std::string& path, int error) {
    struct stat found {};
    bool fifo = stat(path.c_str(), &found) == 0 && S_ISFIFO(found.st_mode);
    if (error == ENXIO && fifo) return "no program is reading this FIFO";
    std::string reason = strerror(error);
    if ((error == EACCES || error == EPERM) && is_device_path(path)) reason += " (is the user in the lp group?)";
    return reason;
}

// A device is never created: a missing /dev/lp0 is a missing printer, not a
// file to make.
int open_path(const std::string& path) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!is_device_path(path)) flags |= O_CREAT;
    int fd;
    do {
        fd = open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The command runs in a process group of its own, so that the break key on
// the terminal does not end it, with the signals and mask it would get from
// a shell.
int start_command(const std::string& command, pid_t* pid) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    int error = posix_spawn(pid, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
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

// Waits for the command up to the port's time-out; false when it is still
// running then.
bool wait_for_command(pid_t pid, int timeout_ms, int* status) {
#ifdef SYS_pidfd_open
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        int64_t deadline = wait_now_ms() + timeout_ms;
        struct pollfd ended = {pidfd, POLLIN, 0};
        int n;
        do {
            int64_t left = deadline - wait_now_ms();
            n = poll(&ended, 1, left > 0 ? static_cast<int>(left) : 0);
        } while (n < 0 && errno == EINTR);
        close(pidfd);
        if (n == 0) return false;
    }
#else
    (void)timeout_ms;
#endif
    while (waitpid(pid, status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

std::string command_failure(int status) {
    char text[64];
    if (WIFSIGNALED(status)) {
        snprintf(text, sizeof text, "ended by signal %d", WTERMSIG(status));
    } else {
        snprintf(text, sizeof text, "failed with exit status %d", WEXITSTATUS(status));
    }
    return text;
}

}  // namespace

bool port_open(int* error) {
    port.timeout_ms = timeout_from_environment();
    const char* setting = getenv("LPT1");
    if (setting != nullptr && setting[0] == kCommandMark) {
        port.is_command = true;
        port.name = setting + 1;
        port.fd = start_command(port.name, &port.command);
    } else if (setting != nullptr && *setting != '\0') {
        port.name = setting;
        port.fd = open_path(port.name);
    } else {
        port.name = kDefaultDevices[0];
        for (const char* device : kDefaultDevices) {
            if (access(device, F_OK) == 0) {
                port.name = device;
                break;
            }
        }
        if (access(port.name.c_str(), F_OK) != 0) {
            *error = ENOENT;
            note_unreachable("does not exist, nor does /dev/lp0");
            return false;
        }
        port.fd = open_path(port.name);
    }
    if (port.fd < 0) {
        *error = errno;
        note_unreachable(port.is_command ? strerror(*error) : open_failure_reason(port.name, *error));
        return false;
    }
    port.open = true;
    return true;
}

bool port_is_open() { return port.open; }

int port_timeout_ms() { return port.timeout_ms; }

// A one-byte write either happened or did not, so after EINTR the caller
// simply tries the same byte again.
int port_write(uint8_t byte) {
    ssize_t n = write(port.fd, &byte, 1);
    if (n == 1) return 0;
    return n < 0 ? errno : EAGAIN;
}

// Waits until the port may take a byte, a signal comes or `left_ms` pass.
// The parallel port's lp driver has no poll: the port always looks ready,
// and a busy printer still refuses the byte. After such a refusal the wait
// is a short sleep that a signal can cut, so a busy printer costs no spin.
WaitResult port_wait(WaitResult last, int64_t left_ms) {
    int left = static_cast<int>(left_ms);
    if (last != WaitResult::ready) return wait_for_fd(port.fd, POLLOUT, left);
    return wait_for_fd(-1, 0, left < kRetryIntervalMs ? left : kRetryIntervalMs);
}

void port_note_timed_out() {
    note_unreachable("no byte accepted within " + seconds_text(port.timeout_ms) + " (LPT1_TIMEOUT)");
}

int port_finish(CursorAt cursor) {
    if (!port.unreachable.empty()) {
        diagnostics_write_line(port.unreachable, cursor);
        cursor = CursorAt::line_start;
    }
    if (port.fd >= 0) close(port.fd);
    port.fd = -1;
    port.open = false;
    if (port.command <= 0) return 0;
    pid_t command = port.command;
    port.command = -1;
    int status = 0;
    std::string failure;
    if (!wait_for_command(command, port.timeout_ms, &status)) {
        failure = "still running after " + seconds_text(port.timeout_ms);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = command_failure(status);
    }
    if (failure.empty()) return 0;
    diagnostics_write_line(std::string(diagnostics_program_name()) + ": LPT1 command " + port.name + ": " + failure,
                           cursor);
    return EIO;
}
