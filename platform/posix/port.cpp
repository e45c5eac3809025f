// The port is opened at the first byte, never before. Each byte is written
// on its own without blocking, so a capture file holds every accepted byte
// at once, and a refused byte is waited for by the caller.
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
#include <sys/mman.h>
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
// take a byte, or another run holds it.
constexpr int kRetryIntervalMs = 10;
// How long a command that outlived the time-out has after SIGTERM.
constexpr int kCommandGraceMs = 1000;
// How often the end wait looks for the command where the kernel gives no
// descriptor for it (pidfd_open).
constexpr int kCommandPollMs = 20;
// What is kept of the command's own output for standard error.
constexpr size_t kCommandOutputLimit = 4096;

struct Port {
    bool open = false;
    int fd = -1;
    bool is_command = false;
    std::string name;  // the path, or the command
    bool in_device_filesystem = false;
    bool needs_lock = false;  // a file or FIFO, which two runs could share
    bool locked = false;
    pid_t command = -1;
    int command_output = -1;  // what the command wrote to its stdout and stderr
    int timeout_ms = kDefaultTimeoutMs;
    std::string unreachable;  // the one line about the port itself
    std::string command_said;
    std::string command_failure;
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

std::string line_prefix() {
    return std::string(diagnostics_program_name()) + ": LPT1 " + (port.is_command ? "command " : "") + port.name + ": ";
}

void note_unreachable(const std::string& reason) {
    if (port.unreachable.empty()) port.unreachable = line_prefix() + reason;
}

// The system's reason, with what to mend where that is clear.
std::string open_failure_reason(const std::string& path, int error) {
    struct stat found {};
    bool fifo = stat(path.c_str(), &found) == 0 && S_ISFIFO(found.st_mode);
    if (error == ENXIO && fifo) return "no program is reading this FIFO";
    std::string reason = strerror(error);
    if ((error == EACCES || error == EPERM) && port.in_device_filesystem) reason += " (is the user in the lp group?)";
    return reason;
}

// The directory a file of `path` lies in was found on the filesystem of
// /dev, however the path spells it.
bool on_device_filesystem(int directory) {
    struct stat dev {};
    struct stat found {};
    return stat("/dev", &dev) == 0 && fstat(directory, &found) == 0 && found.st_dev == dev.st_dev;
}

int open_at(int directory, const char* name, int flags) {
    int fd;
    do {
        fd = openat(directory, name, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A missing entry in a device filesystem is a missing printer, never a file
// to make. Anywhere else a missing file is created; the directory is opened
// first and the file made in it with O_EXCL, so that neither a path that
// climbs with ".." nor a link can make one in /dev.
int open_path(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string directory_name = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string file_name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (file_name.empty()) file_name = ".";
    int directory = open(directory_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return -1;
    port.in_device_filesystem = on_device_filesystem(directory);
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open_at(directory, file_name.c_str(), flags);
    if (fd < 0 && errno == ENOENT && !port.in_device_filesystem) {
        struct stat link {};
        if (fstatat(directory, file_name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = ENOENT;  // a link to nothing: where it points is not made
        } else {
            fd = open_at(directory, file_name.c_str(), flags | O_CREAT | O_EXCL);
            if (fd < 0 && errno == EEXIST) fd = open_at(directory, file_name.c_str(), flags);
        }
    }
    int saved_errno = errno;
    close(directory);
    errno = saved_errno;
    if (fd >= 0) {
        struct stat found {};
        port.needs_lock = fstat(fd, &found) == 0 && (S_ISREG(found.st_mode) || S_ISFIFO(found.st_mode));
    }
    return fd;
}

// Where the command's standard output and error go: a file of its own that
// is read once it has ended, so a command that says much never blocks on us.
int command_output_file() {
    int fd = memfd_create("lpt1-command-output", MFD_CLOEXEC);
    if (fd >= 0) return fd;
    char name[] = "/tmp/dorlprint-XXXXXX";
    fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) unlink(name);
    return fd;
}

bool blank_command(const std::string& command) {
    for (char c : command) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

// The command runs in a process group of its own, so that the break key on
// the terminal does not end it, with the signals and mask it would get from
// a shell. It never writes to the terminal, so `stty tostop` cannot stop it.
int start_command(const std::string& command, pid_t* pid) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    port.command_output = command_output_file();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    if (port.command_output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, port.command_output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, port.command_output, STDERR_FILENO);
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

enum class CommandEnd : uint8_t { ended, timed_out, stopped_waiting };

// Waits for the command until `deadline_ms`, or until a wake-up after which
// `stop_waiting` says to. Where the kernel gives a descriptor for the
// process the wait is on it; elsewhere the process is looked at every
// kCommandPollMs.
CommandEnd wait_for_command(pid_t pid, int64_t deadline_ms, bool (*stop_waiting)(), int* status) {
    int pidfd = -1;
#ifdef SYS_pidfd_open
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    CommandEnd end = CommandEnd::timed_out;
    for (;;) {
        pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            end = CommandEnd::ended;
            break;
        }
        int64_t left = deadline_ms - wait_now_ms();
        if (left <= 0) break;
        int slice = pidfd >= 0 || left < kCommandPollMs ? static_cast<int>(left) : kCommandPollMs;
        if (wait_for_fd(pidfd, POLLIN, slice) == WaitResult::signalled && stop_waiting != nullptr && stop_waiting()) {
            end = CommandEnd::stopped_waiting;
            break;
        }
    }
    if (pidfd >= 0) close(pidfd);
    return end;
}

// SIGTERM to the command's process group, SIGKILL after the grace period,
// and the command reaped: nothing of it is left behind.
void end_command(pid_t pid) {
    kill(-pid, SIGTERM);
    int status = 0;
    if (wait_for_command(pid, wait_now_ms() + kCommandGraceMs, nullptr, &status) == CommandEnd::ended) return;
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string failure_text(int status) {
    char text[64];
    if (WIFSIGNALED(status)) {
        snprintf(text, sizeof text, "ended by signal %d", WTERMSIG(status));
    } else {
        snprintf(text, sizeof text, "failed with exit status %d", WEXITSTATUS(status));
    }
    return text;
}

void keep_command_output() {
    if (port.command_output < 0) return;
    char bytes[kCommandOutputLimit];
    ssize_t n = pread(port.command_output, bytes, sizeof bytes, 0);
    if (n > 0) port.command_said.assign(bytes, static_cast<size_t>(n));
    close(port.command_output);
    port.command_output = -1;
}

// Another run's lock on the file, as fcntl describes it.
std::string lock_holder() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(port.fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) return "another run";
    return "another run (process " + std::to_string(lock.l_pid) + ")";
}

// The whole file, for writing, without waiting.
bool take_lock() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(port.fd, F_SETLK, &lock) == 0;
}

}  // namespace

bool port_open(int* error) {
    port.timeout_ms = timeout_from_environment();
    const char* setting = getenv("LPT1");
    if (setting != nullptr && setting[0] == kCommandMark) {
        port.is_command = true;
        port.name = setting + 1;
        if (blank_command(port.name)) {
            *error = EINVAL;
            port.unreachable = std::string(diagnostics_program_name()) + ": LPT1 names an empty command after '|'";
            return false;
        }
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
// simply tries the same byte again. A file or FIFO is locked before its
// first byte and stays locked to the end, so the bytes of two runs never
// mix; while another run holds it, the port counts as busy.
int port_write(uint8_t byte) {
    if (port.needs_lock && !port.locked) {
        if (!take_lock()) return errno == EINTR ? EINTR : EAGAIN;
        port.locked = true;
    }
    ssize_t n = write(port.fd, &byte, 1);
    if (n == 1) return 0;
    return n < 0 ? errno : EAGAIN;
}

// The parallel port's lp driver has no poll: the port always looks ready,
// and a busy printer still refuses the byte. After such a refusal, or while
// another run holds the lock, the wait is a short sleep that a signal can
// cut, so a busy printer costs no spin.
WaitResult port_wait(WaitResult last, int64_t left_ms) {
    int left = static_cast<int>(left_ms);
    if (last != WaitResult::ready && (!port.needs_lock || port.locked)) return wait_for_fd(port.fd, POLLOUT, left);
    return wait_for_fd(-1, 0, left < kRetryIntervalMs ? left : kRetryIntervalMs);
}

void port_note_timed_out() {
    if (port.needs_lock && !port.locked) {
        note_unreachable("in use by " + lock_holder() + " for " + seconds_text(port.timeout_ms) + " (LPT1_TIMEOUT)");
    } else {
        note_unreachable("no byte accepted within " + seconds_text(port.timeout_ms) + " (LPT1_TIMEOUT)");
    }
}

int port_finish(bool (*stop_waiting)()) {
    if (port.fd >= 0) close(port.fd);  // also gives up the lock
    port.fd = -1;
    port.open = false;
    port.locked = false;
    if (port.command <= 0) return 0;
    pid_t command = port.command;
    port.command = -1;
    int status = 0;
    int error = 0;
    switch (wait_for_command(command, wait_now_ms() + port.timeout_ms, stop_waiting, &status)) {
    case CommandEnd::ended:
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            port.command_failure = line_prefix() + failure_text(status);
            error = EIO;
        }
        break;
    case CommandEnd::timed_out:
        end_command(command);
        port.command_failure = line_prefix() + "still running after " + seconds_text(port.timeout_ms) + ", ended";
        error = EIO;
        break;
    case CommandEnd::stopped_waiting:
        break;  // the job stays with the command
    }
    keep_command_output();
    return error;
}

void port_report(CursorAt cursor) {
    auto report = [&cursor](const std::string& line) {
        diagnostics_write_line(line, cursor);
        cursor = CursorAt::line_start;
    };
    if (!port.unreachable.empty()) report(port.unreachable);
    std::string prefix = std::string(diagnostics_program_name()) + ": ";
    const std::string& said = port.command_said;
    for (size_t start = 0; start < said.size();) {
        size_t end = said.find('\n', start);
        if (end == std::string::npos) end = said.size();
        report(prefix + said.substr(start, end - start));
        start = end + 1;
    }
    if (!port.command_failure.empty()) report(port.command_failure);
    port.unreachable.clear();
    port.command_said.clear();
    port.command_failure.clear();
}
