// The port is opened at the first byte, never before. Each byte is written
// on its own without blocking, so a capture file holds every accepted byte
// at once, and a refused byte is waited for by the caller.
#include "platform/posix/port.h"

#include "platform/host/port_setting.h"
#include "platform/host/printer_state.h"
#include "platform/posix/cups_queue.h"
#include "platform/posix/cups_status.h"
#include "platform/posix/network_printer.h"
#include "platform/posix/port_device.h"
#include "platform/posix/port_report.h"
#include "platform/posix/port_target.h"
#include "platform/posix/printer_status.h"
#include "platform/posix/spooler.h"
#include "platform/posix/wait.h"
#include "platform/printer.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Port {
    bool open = false;
    int fd = -1;
    PortTarget target{PortKind::default_device, ""};
    int timeout_ms = kDefaultTimeoutMs;
    bool byte_taken = false;  // the port has taken a byte this run
    bool gave_up = false;     // a byte waited the whole bound in vain
    // A printer device that another program holds open: the printer
    // drivers let one open it at a time, so the open is tried again as a
    // byte waits.
    bool in_use = false;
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

// A write that met a pipe with no reader left: the command, or the program
// that read the FIFO, closed its end before it took every byte. The I/O
// error alone would not say who went.
void note_reader_gone() {
    struct stat found {};
    if (port.target.kind == PortKind::command) {
        port_report_unreachable("closed its input before taking every byte");
    } else if (fstat(port.fd, &found) == 0 && S_ISFIFO(found.st_mode)) {
        port_report_unreachable("the program reading this FIFO closed it before taking every byte");
    } else {
        port_report_unreachable("%s", strerror(EPIPE));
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

int port_timeout_ms() { return port.timeout_ms; }

// 1. LPT1 read;
// 2. the command started, the CUPS job made, or the device or file opened
//    (unset: the first default device there is; when there is none, the
//    line that says so names the CUPS queues there are).
bool port_open(int* error, bool (*stop_waiting)()) {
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
        char queues[kCupsListRoom];
        cups_queue_list(queues, sizeof queues);
        port_report_unreachable("does not exist, nor does %s%s", kDefaultDevices[1], queues);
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
    case PortKind::empty_queue:
        *error = EINVAL;
        port_report_unreachable("names no queue after '%s'", kQueueMark);
        return false;
    case PortKind::cups: return port.open = cups_queue_open(target.name, port.timeout_ms, stop_waiting, error);
    case PortKind::network:
        port.open = network_open(target.name, error);
        return port.open;
    case PortKind::command: port.fd = spooler_start(target.name); break;
    default: port.fd = device_open(target.name); break;
    }
    if (port.fd < 0 && errno == EBUSY && target.kind == PortKind::path) {
        port.in_use = true;
        return port.open = true;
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

int port_byte_wait_ms() {
    bool character = port.target.kind == PortKind::path && device_is_character();
    return device_wait_bound_ms(port.timeout_ms, character ? DeviceKind::character : DeviceKind::file_or_fifo,
                                port.byte_taken ? ByteTaken::yes : ByteTaken::not_yet);
}

// A one-byte write either happened or did not, so after EINTR the caller
// simply tries the same byte again. While another run holds the lock on a
// file or FIFO, the port counts as busy. A filesystem without locks is named
// at once, and the port written unlocked: the bytes of two runs could then
// mix only if both ran at the same moment, while a capture file that could
// never be used would lose every run's bytes. A parallel printer that
// reports a fault counts as busy too (device_reports_fault()).
int port_write(uint8_t byte) {
    if (port.target.kind == PortKind::cups) return cups_queue_write(byte);
    if (port.in_use) {
        port.fd = device_open(port.target.name);
        if (port.fd < 0) {
            int error = errno;
            if (error == EBUSY) return EAGAIN;
            DeviceTrouble trouble = device_trouble(port.target.name, error);
            if (error != ENODEV) port_report_unreachable("%s%s", trouble.reason, trouble.remedy);
            return error;
        }
        port.in_use = false;
    }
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
    if (port.target.kind == PortKind::path && device_reports_fault(port.fd)) return EAGAIN;
    ssize_t n = write(port.fd, &byte, 1);
    if (n == 1) {
        port.byte_taken = true;
        return 0;
    }
    int error = n < 0 ? errno : EAGAIN;
    if (error == EPIPE) note_reader_gone();
    return error;
}

// The parallel port's lp driver has no poll: the port always looks ready,
// and a busy printer still refuses the byte. After such a refusal, or while
// another run holds the lock, the wait is a short sleep that a signal can
// cut, so a busy printer costs no spin.
WaitResult port_wait(WaitResult last, int64_t left_ms) {
    if (port.target.kind == PortKind::network) return network_wait(left_ms);
    int left = static_cast<int>(left_ms);
    if (last != WaitResult::ready && !device_lock_pending() && !port.in_use) {
        return wait_for_fd(port.fd, POLLOUT, left);
    }
    return wait_for_fd(-1, 0, left < kRetryIntervalMs ? left : kRetryIntervalMs);
}

namespace {

// The printer's state, where the port is a printer device whose driver
// says its status lines.
bool printer_state_read(PrinterState* state) {
    uint8_t lines = 0;
    if (port.fd < 0 || port.target.kind != PortKind::path || !device_is_character()) return false;
    if (!device_read_lines(port.fd, &lines)) return false;
    *state = printer_state_from_lines(lines);
    return true;
}

// The printer device has gone, whatever errno the call it cut short gave.
bool printer_gone() {
    return port.fd >= 0 && port.target.kind == PortKind::path && device_is_character() && device_gone(port.fd);
}

}  // namespace

uint8_t port_judge_timed_out(Waited waited) {
    port.gave_up = true;
    if (port.target.kind == PortKind::network) {
        network_note_timed_out(port.timeout_ms);
        return kPrinterTimeOut;
    }
    char seconds[kSecondsTextRoom];
    seconds_text(port_byte_wait_ms(), seconds);
    PrinterState state{};
    if (port.in_use) {
        port_report_unreachable("in use by another program for %s (LPT1_TIMEOUT)", seconds);
        return kPrinterTimeOut;
    }
    if (device_lock_pending()) {
        if (pid_t holder = device_lock_holder(port.fd)) {
            port_report_unreachable("in use by another run (process %d) for %s (LPT1_TIMEOUT)",
                                    static_cast<int>(holder), seconds);
        } else {
            port_report_unreachable("in use by another run for %s (LPT1_TIMEOUT)", seconds);
        }
        return kPrinterTimeOut;
    }
    if (printer_state_read(&state)) {
        const char* words = state == PrinterState::ready ? kPrinterBusyWords : printer_state_words(state);
        port_report_unreachable("%s, for %s (LPT1_TIMEOUT)", words, seconds);
        return printer_state_status(state);
    }
    if (waited == Waited::drain) {
        port_report_unreachable("the last bytes were not sent within %s (LPT1_TIMEOUT)", seconds);
    } else {
        port_report_unreachable("%s %s (LPT1_TIMEOUT)", kNoByteAcceptedWords, seconds);
    }
    return kPrinterTimeOut;
}

// lp fails a write at a printer that reports a fault with ENOSPC or EIO
// (after sleeping 10 s, when the fault came after port_write() looked);
// the status lines tell off line from an error.
uint8_t port_judge_refused(int error) {
    if (error == ENODEV || printer_gone()) {
        port_report_unreachable("%s", kNotAttachedWords);
        return kPrinterTimeOut;
    }
    PrinterState state{};
    if ((error == EIO || error == ENOSPC) && printer_state_read(&state) && state != PrinterState::ready) {
        port_report_unreachable("%s", printer_state_words(state));
        return printer_state_status(state);
    }
    return printer_status_from_errno(error);
}

// Only a character device can hold bytes after a write: a file or FIFO has
// them at once, so it costs no call here. A printer that has let a byte
// wait the whole bound already is not waited for a second time.
uint8_t port_drain() {
    if (!port.open || !port.byte_taken || port.target.kind != PortKind::path || !device_is_character()) {
        return kPrinterAccepted;
    }
    int error = device_drain(port.fd, port.gave_up ? 0 : port_byte_wait_ms());
    // An unplugging can also end the transfers under way, so that the
    // device looks drained: the driver then says the printer has gone.
    if (error == 0 && printer_gone()) error = ENODEV;
    switch (error) {
    case 0: return kPrinterAccepted;
    case ETIMEDOUT: return port_judge_timed_out(Waited::drain);
    default:
        if (error == ENODEV || printer_gone()) {
            port_report_unreachable("%s: the last bytes were lost", kNotAttachedWords);
            return kPrinterTimeOut;
        }
        port_report_unreachable("%s, when it was drained: the last bytes may be lost", strerror(error));
        return kPrinterIoError;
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

// 1. a CUPS job ended and followed; the port closed, which also gives up a
//    lock; a file whose close fails may have lost what was written (NFS
//    writes back at close, a quota is checked there), a pipe's never does;
// 2. a command waited for, and how it ended judged;
// 3. its last lines kept for standard error.
int port_finish(bool (*stop_waiting)()) {
    if (port.target.kind == PortKind::network) {
        port.open = false;
        return network_finish(port.timeout_ms, stop_waiting);
    }
    int error = 0;
    if (port.target.kind == PortKind::cups) error = cups_queue_finish(port.timeout_ms, stop_waiting);
    if (port.fd >= 0 && close(port.fd) != 0 && port.target.kind == PortKind::path) {
        error = errno;
        port_report_unreachable("%s, when it was closed: the last bytes may be lost", strerror(error));
    }
    port.fd = -1;
    port.open = false;
    port.in_use = false;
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
