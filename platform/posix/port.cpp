// The port is opened at the first byte, never before. Each byte is written
// on its own without blocking, so a capture file holds every accepted byte
// at once, and a refused byte is waited for by the caller.
#include "platform/posix/port.h"

#include "platform/host/port_setting.h"
#include "platform/posix/network_printer.h"
#include "platform/posix/port_device.h"
#include "platform/posix/port_report.h"
#include "platform/posix/port_target.h"
#include "platform/posix/spooler.h"
#include "platform/posix/wait.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Port {
    bool open = false;
    int fd = -1;
    PortTarget target{PortKind::default_device, ""};
    int timeout_ms = kDefaultTimeoutMs;
};

Port port;

// Where the target's name is kept.
SettingCopy setting;

void note_command_failure(int status) {
    if (WIFSIGNALED(status)) {
        port_report_command_failed("ended by signal %d", WTERMSIG(status));
    } else {
        port_report_command_failed("failed with exit status %d", WEXITSTATUS(status));
    }
}

}  // namespace

bool port_read_timeout() {
    const char* found = getenv(kTimeoutVariable);
    TimeoutSetting timeout = timeout_setting(found);
    if (timeout.reading == TimeoutReading::refused) {
        port_report_refused_timeout(found);
        return false;
    }
    port.timeout_ms = timeout.ms;
    return true;
}

// 1. LPT1 read;
// 2. the command started, or the device or file opened (unset: the first
//    default device there is).
bool port_open(int* error) {
    PortTarget target = port_target_from_setting(getenv("LPT1"), setting);
    bool no_default_device = false;
    if (target.kind == PortKind::default_device) {
        const char* found = device_default();
        no_default_device = found == nullptr;
        target = PortTarget{PortKind::path, no_default_device ? kDefaultDevices[0] : found};
    }
    port.target = target;
    port_report_set_target(target);
    if (no_default_device) {
        *error = ENOENT;
        port_report_unreachable("does not exist, nor does %s", kDefaultDevices[1]);
        return false;
    }
    switch (target.kind) {
    case PortKind::empty_command:
        *error = EINVAL;
        port_report_unreachable("names an empty command after '%c'", kCommandMark);
        return false;
    case PortKind::too_long:
        *error = E2BIG;
        port_report_unreachable("is longer than %zu bytes", kSettingRoom - 1);
        return false;
    case PortKind::network:
        port.open = network_open(target.name, error);
        return port.open;
    case PortKind::command: port.fd = spooler_start(target.name); break;
    default: port.fd = device_open(target.name); break;
    }
    if (port.fd < 0) {
        *error = errno;
        if (target.kind == PortKind::command) {
            // A command that cannot be started has failed as one that
            // exits with an error has: an I/O error, with the reason.
            port_report_unreachable("could not be started: %s", strerror(*error));
            *error = EIO;
        } else {
            DeviceTrouble trouble = device_trouble(target.name, *error);
            port_report_unreachable("%s%s", trouble.reason, trouble.remedy);
        }
        return false;
    }
    port.open = true;
    return true;
}

bool port_is_open() { return port.open; }

int port_timeout_ms() { return port.timeout_ms; }

// A one-byte write either happened or did not, so after EINTR the caller
// simply tries the same byte again. While another run holds the lock on a
// file or FIFO, the port counts as busy. A filesystem without locks is named
// at once, and the port written unlocked: the bytes of two runs could then
// mix only if both ran at the same moment, while a capture file that could
// never be used would lose every run's bytes.
int port_write(uint8_t byte) {
    if (port.target.kind == PortKind::network) return network_write(byte);
    if (port.target.kind == PortKind::path) {
        switch (int error = device_take_lock(port.fd)) {
        case 0: break;
        case ENOLCK:
            port_report_note("its filesystem takes no locks, so it is written unlocked: a run at the same time "
                             "could mix its bytes in");
            break;
        case EAGAIN:
        case EINTR: return error;
        default:
            port_report_unreachable("could not be locked: %s", strerror(error));
            return error;
        }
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
    if (port.target.kind == PortKind::network) return network_wait(left_ms);
    int left = static_cast<int>(left_ms);
    if (last != WaitResult::ready && !device_lock_pending()) return wait_for_fd(port.fd, POLLOUT, left);
    return wait_for_fd(-1, 0, left < kRetryIntervalMs ? left : kRetryIntervalMs);
}

void port_note_timed_out() {
    if (port.target.kind == PortKind::network) return network_note_timed_out(port.timeout_ms);
    char seconds[kSecondsTextRoom];
    seconds_text(port.timeout_ms, seconds);
    if (!device_lock_pending()) {
        port_report_unreachable("no byte accepted within %s (LPT1_TIMEOUT)", seconds);
    } else if (pid_t holder = device_lock_holder(port.fd)) {
        port_report_unreachable("in use by another run (process %d) for %s (LPT1_TIMEOUT)", static_cast<int>(holder),
                                seconds);
    } else {
        port_report_unreachable("in use by another run for %s (LPT1_TIMEOUT)", seconds);
    }
}

namespace {

// How the command ended, noted for standard error: 0, or EIO when it failed
// or had to be ended.
int judge_command(SpoolerEnd end, int status) {
    switch (end) {
    case SpoolerEnd::ended:
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
        note_command_failure(status);
        return EIO;
    case SpoolerEnd::timed_out: {
        char seconds[kSecondsTextRoom];
        seconds_text(port.timeout_ms, seconds);
        port_report_command_failed("still running after %s, ended", seconds);
        return EIO;
    }
    case SpoolerEnd::wanted_terminal:
        port_report_command_failed("stopped: it wanted the terminal, ended");
        return EIO;
    case SpoolerEnd::not_learnt:
        port_report_command_failed("how it ended is not known: %s", strerror(status));
        return EIO;
    case SpoolerEnd::stopped_waiting: return 0;  // the job stays with the command
    }
    return EIO;
}

}  // namespace

// 1. the port closed, which also gives up a lock; a file whose close fails
//    may have lost what was written (NFS writes back at close, a quota is
//    checked there), a pipe's never does;
// 2. a command waited for, and how it ended judged;
// 3. its last lines kept for standard error.
int port_finish(bool (*stop_waiting)()) {
    if (port.target.kind == PortKind::network) {
        port.open = false;
        return network_finish(port.timeout_ms, stop_waiting);
    }
    int error = 0;
    if (port.fd >= 0 && close(port.fd) != 0 && port.target.kind == PortKind::path) {
        error = errno;
        port_report_unreachable("%s, when it was closed: the last bytes may be lost", strerror(error));
    }
    port.fd = -1;
    port.open = false;
    device_note_closed();
    if (!spooler_running()) return error;
    int status = 0;
    SpoolerEnd end = spooler_finish(port.timeout_ms, stop_waiting, &status);
    error = judge_command(end, status);
    char said[kOutputTailBytes];
    uint64_t left_out = 0;
    size_t length = spooler_output(said, &left_out);
    port_report_command_output(said, length, left_out);
    return error;
}

void port_report() { port_report_write(); }
