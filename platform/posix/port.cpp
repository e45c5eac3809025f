// The port is opened at the first byte, never before. Each byte is written
// on its own without blocking, so a capture file holds every accepted byte
// at once, and a refused byte is waited for by the caller.
#include "platform/posix/port.h"

#include "platform/host/port_setting.h"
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
    case PortKind::command: port.fd = spooler_start(target.name); break;
    default: port.fd = device_open(target.name); break;
    }
    if (port.fd < 0) {
        *error = errno;
        if (target.kind == PortKind::command) {
            port_report_unreachable("%s", strerror(*error));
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
// file or FIFO, the port counts as busy.
int port_write(uint8_t byte) {
    if (port.target.kind == PortKind::path) {
        int error = device_take_lock(port.fd);
        if (error != 0) return error;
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
    if (last != WaitResult::ready && !device_lock_pending()) return wait_for_fd(port.fd, POLLOUT, left);
    return wait_for_fd(-1, 0, left < kRetryIntervalMs ? left : kRetryIntervalMs);
}

void port_note_timed_out() {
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

// 1. the port closed, which also gives up a lock;
// 2. a command waited for, and how it failed noted;
// 3. what it wrote kept for standard error.
int port_finish(bool (*stop_waiting)()) {
    if (port.fd >= 0) close(port.fd);
    port.fd = -1;
    port.open = false;
    device_note_closed();
    if (!spooler_running()) return 0;
    int status = 0;
    int error = 0;
    switch (spooler_finish(port.timeout_ms, stop_waiting, &status)) {
    case SpoolerEnd::ended:
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            note_command_failure(status);
            error = EIO;
        }
        break;
    case SpoolerEnd::timed_out: {
        char seconds[kSecondsTextRoom];
        seconds_text(port.timeout_ms, seconds);
        port_report_command_failed("still running after %s, ended", seconds);
        error = EIO;
        break;
    }
    case SpoolerEnd::stopped_waiting: break;  // the job stays with the command
    }
    char said[kCommandOutputLimit];
    port_report_command_output(said, spooler_take_output(said, sizeof said));
    return error;
}

void port_report(CursorAt cursor) { port_report_write(cursor); }
