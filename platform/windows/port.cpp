// The port is opened at the first byte, never before. A device or file is
// written one byte at a time with overlapped writes, so a byte the port
// does not take can be waited for, given up at the time-out and cancelled;
// a queue is handed each byte by the spooler.
#include "platform/windows/port.h"

#include "platform/host/port_setting.h"
#include "platform/host/printer_state.h"
#include "platform/printer.h"
#include "platform/windows/diagnostics.h"
#include "platform/windows/job_follow.h"
#include "platform/windows/network_printer.h"
#include "platform/windows/parallel_query.h"
#include "platform/windows/parallel_state.h"
#include "platform/windows/port_notes.h"
#include "platform/windows/port_status.h"
#include "platform/windows/port_target.h"
#include "platform/windows/spooler.h"
#include "platform/windows/unicode.h"

#include <string.h>

// The pure mapping names the Windows errors itself; here they meet the
// system's own header.
static_assert(kWindowsFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kWindowsPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(kWindowsNotReady == ERROR_NOT_READY);
static_assert(kWindowsOutOfPaper == ERROR_OUT_OF_PAPER);
static_assert(kWindowsSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(kWindowsHandleDiskFull == ERROR_HANDLE_DISK_FULL);
static_assert(kWindowsBadNetPath == ERROR_BAD_NETPATH);
static_assert(kWindowsDeviceNotExisting == ERROR_DEV_NOT_EXIST);
static_assert(kWindowsBadNetName == ERROR_BAD_NET_NAME);
static_assert(kWindowsInvalidParameter == ERROR_INVALID_PARAMETER);
static_assert(kWindowsInvalidName == ERROR_INVALID_NAME);
static_assert(kWindowsDiskFull == ERROR_DISK_FULL);
static_assert(kWindowsSemaphoreTimeOut == ERROR_SEM_TIMEOUT);
static_assert(kWindowsWaitTimeOut == WAIT_TIMEOUT);
static_assert(kWindowsOperationAborted == ERROR_OPERATION_ABORTED);
static_assert(kWindowsInvalidPrinterName == ERROR_INVALID_PRINTER_NAME);
static_assert(kWindowsTimeOut == ERROR_TIMEOUT);

namespace {

// Both halves of an overlapped write's offset set: the end of the file,
// wherever that is now. A device ignores the offset; a file behind the
// LPT1 device is appended to, as a file named by path is.
constexpr DWORD kEndOfFile = 0xFFFFFFFF;

struct Port {
    PortTarget target{PortKind::device, kDefaultDevice, sizeof kDefaultDevice - 1, nullptr, 0};
    int timeout_ms = kDefaultTimeoutMs;
    bool open = false;
    HANDLE handle = INVALID_HANDLE_VALUE;  // a device or file
    HANDLE write_done = nullptr;
    OVERLAPPED write{};
    uint8_t character = 0;  // the byte under way, which the system reads until the write ends
    bool write_pending = false;
};

Port port;

// The value of LPT1, which the target's name is a part of; LPT1_TIMEOUT is
// read into it first.
char setting[kEnvironmentValueBytes];

// The target's name, and the program's as the name of a queue's document,
// as the system's calls take them: UTF-16, NUL-terminated and writable.
wchar_t wide_name[kSystemTextUnits + 1];
wchar_t document_name[kSystemTextUnits + 1];

// Windows' answer for the path LPT1 names, which the target's name may be
// a part of: a full path can be longer than the value.
char full_path[kEnvironmentValueBytes];
wchar_t wide_full_path[kSystemTextUnits + 1];

// GetFullPathNameW, which tells a device from a file by the rules of this
// version of Windows; a path it cannot make full is a file, whose opening
// says what is wrong with it.
SettingText full_path_of(SettingText path) {
    if (unicode_wide_from_utf8(path.start, path.length, wide_name, kSystemTextUnits + 1) == 0) {
        return SettingText{full_path, 0};
    }
    DWORD length = GetFullPathNameW(wide_name, kSystemTextUnits + 1, wide_full_path, nullptr);
    if (length == 0 || length > kSystemTextUnits) return SettingText{full_path, 0};
    return SettingText{full_path, unicode_utf8_from_wide(wide_full_path, length, full_path, sizeof full_path)};
}

void convert_name() {
    unicode_wide_from_utf8(port.target.name, port.target.name_length, wide_name, kSystemTextUnits + 1);
}

// The program's name is as long as a command line at most; one longer
// still is cut.
void name_document() {
    size_t length = 0;
    const wchar_t* name = diagnostics_program_name(&length);
    if (length > kSystemTextUnits) length = kSystemTextUnits;
    memcpy(document_name, name, length * sizeof name[0]);
    document_name[length] = L'\0';
}

// A device is opened as it is, never created; a file is created if missing
// and only ever appended to. Either is shared for reading alone, so a
// second run at once gets ERROR_SHARING_VIOLATION.
HANDLE open_handle() {
    convert_name();
    if (port.target.kind == PortKind::device) {
        return CreateFileW(wide_name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                           nullptr);
    }
    return CreateFileW(wide_name, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
}

DWORD open_device_or_file() {
    port.write_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (port.write_done == nullptr) return GetLastError();
    port.handle = open_handle();
    if (port.handle != INVALID_HANDLE_VALUE) return 0;
    DWORD error = GetLastError();
    CloseHandle(port.write_done);
    port.write_done = nullptr;
    return error;
}

// A port may end a write having taken nothing, as a serial port does at
// its own write time-out: the byte is tried again until LPT1_TIMEOUT.
PortStep written(DWORD count, DWORD* error) {
    if (count == 1) return PortStep::taken;
    *error = 0;
    return PortStep::not_taken;
}

// A device or file that fails a write says nothing more than its run-time
// error, as on POSIX: only a port that cannot be reached, a byte not taken in
// time and a queue's failure get a line of their own.
PortStep failed(DWORD windows_error, DWORD* error) {
    *error = windows_error;
    return PortStep::failed;
}

}  // namespace

bool port_read_settings() {
    bool timeout_set = diagnostics_environment(kTimeoutVariable, setting, sizeof setting);
    TimeoutSetting timeout = timeout_setting(timeout_set ? setting : nullptr);
    if (timeout.reading == TimeoutReading::refused) {
        port_notes_refused_timeout(setting);
        return false;
    }
    port.timeout_ms = timeout.ms;
    bool port_set = diagnostics_environment("LPT1", setting, sizeof setting);
    port.target = port_target_from_setting(port_set ? setting : nullptr, full_path_of);
    return true;
}

int port_timeout_ms() { return port.timeout_ms; }

DWORD port_open() {
    if (port.open) return 0;
    DWORD error = 0;
    switch (port.target.kind) {
    case PortKind::no_queue:
        port_notes_unreachable(Unreachable::empty_queue, 0);
        return ERROR_INVALID_PARAMETER;
    case PortKind::not_a_file:
        // Bytes never go to a device the user did not name.
        port_notes_unreachable(Unreachable::device_name, 0);
        return ERROR_INVALID_NAME;
    case PortKind::queue:
        convert_name();
        name_document();
        error = spooler_open(wide_name, document_name);
        break;
    case PortKind::network: error = network_open(port.target.name, port.target.name_length); break;
    case PortKind::device:
    case PortKind::file:
        error = open_device_or_file();
        break;
    }
    if (error == 0) {
        port.open = true;
    } else if (error != ERROR_SHARING_VIOLATION && port.target.kind != PortKind::network) {
        port_notes_unreachable(Unreachable::system_error, error);
    }
    return error;
}

bool port_is_open() { return port.open; }

PortStep port_write(uint8_t character, DWORD* error) {
    if (port.target.kind == PortKind::queue) {
        DWORD spooler_error = spooler_write(character);
        if (spooler_error == 0) return PortStep::taken;
        port_notes_unreachable(Unreachable::system_error, spooler_error);
        return failed(spooler_error, error);
    }
    port.character = character;
    if (port.target.kind == PortKind::network) return network_write(character, error);
    port.write = OVERLAPPED{};
    port.write.Offset = kEndOfFile;
    port.write.OffsetHigh = kEndOfFile;
    port.write.hEvent = port.write_done;
    if (!WriteFile(port.handle, &port.character, 1, nullptr, &port.write)) {
        DWORD write_error = GetLastError();
        if (write_error != ERROR_IO_PENDING) return failed(write_error, error);
        port.write_pending = true;
        return PortStep::waiting;
    }
    DWORD count = 0;
    if (!GetOverlappedResult(port.handle, &port.write, &count, FALSE)) return failed(GetLastError(), error);
    return written(count, error);
}

HANDLE port_write_event() { return port.target.kind == PortKind::network ? network_event() : port.write_done; }

PortStep port_write_result(DWORD* error) {
    if (port.target.kind == PortKind::network) return network_write(port.character, error);
    DWORD count = 0;
    if (!GetOverlappedResult(port.handle, &port.write, &count, FALSE)) {
        DWORD write_error = GetLastError();
        if (write_error == ERROR_IO_INCOMPLETE) return PortStep::waiting;
        port.write_pending = false;
        return failed(write_error, error);
    }
    port.write_pending = false;
    return written(count, error);
}

// A cancelled write may still have ended first, either way; it is over
// only once GetOverlappedResult says so, and until then the system may
// still read the byte and the OVERLAPPED.
PortStep port_write_cancel(DWORD* error) {
    if (port.target.kind == PortKind::network) return network_write_cancel(port.character, error);
    if (!port.write_pending) return PortStep::not_taken;
    CancelIoEx(port.handle, &port.write);
    DWORD count = 0;
    BOOL ended = GetOverlappedResult(port.handle, &port.write, &count, TRUE);
    DWORD write_error = ended ? 0 : GetLastError();
    port.write_pending = false;
    if (write_error == ERROR_OPERATION_ABORTED) return PortStep::not_taken;
    return write_error != 0 ? failed(write_error, error) : written(count, error);
}

void port_note_timed_out() {
    if (port.target.kind == PortKind::network) return network_note_timed_out();
    port_notes_unreachable(port.open ? Unreachable::no_byte : Unreachable::in_use, 0);
}

uint8_t port_status_at_time_out() {
    uint8_t driver_status = 0;
    if (port.target.kind == PortKind::device && port.open && parallel_query_status(port.handle, &driver_status)) {
        PrinterState state = printer_state_from_lines(port_lines_from_parallel_status(driver_status));
        if (state != PrinterState::ready) {
            port_notes_printer_state(state);
            return printer_state_status(state);
        }
    }
    port_note_timed_out();
    return kPrinterTimeOut;
}

namespace {

// A document the spooler did not take, or could not close, is lost whatever
// the reason; one it took is followed until the printer has it.
uint8_t finish_queue() {
    DWORD error = spooler_end_document();
    uint8_t status = error == 0 ? job_follow(port.timeout_ms) : printer_status_at_finish(error);
    DWORD closed = spooler_close();
    if (error == 0) error = closed;
    if (error != 0) port_notes_document_failed(error);
    return status == kPrinterAccepted ? printer_status_at_finish(error) : status;
}

}  // namespace

uint8_t port_finish() {
    if (port.target.kind == PortKind::network) {
        port.open = false;
        return printer_status_at_finish(network_finish(port.timeout_ms));
    }
    uint8_t status = kPrinterAccepted;
    if (port.target.kind == PortKind::queue) status = finish_queue();
    DWORD ignored = 0;
    port_write_cancel(&ignored);
    if (port.handle != INVALID_HANDLE_VALUE) CloseHandle(port.handle);
    if (port.write_done != nullptr) CloseHandle(port.write_done);
    port.handle = INVALID_HANDLE_VALUE;
    port.write_done = nullptr;
    port.open = false;
    return status;
}

const PortTarget& port_target() { return port.target; }

void port_report() {
    port_notes_report(port.target, port.timeout_ms);
    if (port.target.kind == PortKind::network) network_report(port.target.name, port.target.name_length, port.timeout_ms);
}
