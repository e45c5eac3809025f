#include "platform/windows/port_inquiry.h"

#include "platform/host/status_report.h"
#include "platform/printer.h"
#include "platform/windows/diagnostics.h"
#include "platform/windows/job_state.h"
#include "platform/windows/network_printer.h"
#include "platform/windows/parallel_query.h"
#include "platform/windows/parallel_state.h"
#include "platform/windows/port.h"
#include "platform/windows/port_status.h"
#include "platform/windows/spooler.h"

namespace {

// A device ID is at most what its two length bytes can say.
char device_id[65536];
wchar_t wide_name[kSystemTextUnits + 1];

// Where the lines go: StatusWriter, shared with the POSIX programs, takes
// no output of its own.
TextOutput* lines = nullptr;

void write_line(const char* label, const char* value, size_t length) {
    text_output_put(*lines, label);
    text_output_put(*lines, ": ");
    text_output_put_bytes(*lines, value, length);
    text_output_put(*lines, "\n");
}

void state_line(const char* words) {
    size_t length = 0;
    while (words[length] != '\0') ++length;
    write_line(kStatusStateLabel, words, length);
}

// "state: MESSAGE" for the Windows error that opening gave, and the status
// a byte would get from it.
uint8_t put_system_error(TextOutput& text, DWORD error) {
    text_output_put(text, kStatusStateLabel);
    text_output_put(text, ": ");
    if (error == ERROR_SHARING_VIOLATION) {
        text_output_put(text, "in use by another program or run");
    } else {
        diagnostics_put_system_message(text, error);
    }
    text_output_put(text, "\n");
    return printer_status_from_windows_error(error);
}

void put_device_id(HANDLE handle) {
    size_t length = parallel_query_device_id(handle, device_id, sizeof device_id);
    if (length > 0) status_report_device_id(device_id, length, write_line);
}

// Opened as a run opens it, shared for reading, never created.
uint8_t inquire_device(TextOutput& text) {
    text_output_put(text, ", a device\n");
    HANDLE handle = CreateFileW(wide_name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return put_system_error(text, GetLastError());
    put_device_id(handle);
    uint8_t driver_status = 0;
    DriverLines said = parallel_query_status(handle, &driver_status) ? DriverLines::said : DriverLines::not_said;
    CloseHandle(handle);
    return status_report_device_state(said, port_lines_from_parallel_status(driver_status), write_line);
}

uint8_t inquire_queue(TextOutput& text) {
    text_output_put(text, ", a Windows printer queue\n");
    SpoolerReading reading{};
    DWORD error = spooler_read_queue(wide_name, &reading);
    if (error != 0) return put_system_error(text, error);
    JobJudgement judgement = queue_judgement(reading.printer_status);
    text_output_put(text, "jobs: ");
    text_output_put_number(text, reading.jobs);
    text_output_put(text, "\n");
    state_line(judgement.words);
    return job_outcome_status(judgement.outcome);
}

// Opened for appending, as a run opens it, but never created: a file
// that is not there yet is made at the first byte.
uint8_t inquire_file(TextOutput& text) {
    text_output_put(text, ", a file\n");
    HANDLE handle = CreateFileW(wide_name, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        state_line(kStatusFileReady);
        return kPrinterAccepted;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return put_system_error(text, error);
    state_line(kStatusNotThereYet);
    return kPrinterAccepted;
}

// The two values a run refuses before any byte, in its own words.
uint8_t refuse(TextOutput& text, const PortTarget& target) {
    if (target.kind == PortKind::no_queue) {
        text_output_put(text, kQueueMark);
        text_output_put(text, ", an empty printer name\n");
        state_line(kStatusRefused);
        return printer_status_from_windows_error(ERROR_INVALID_PARAMETER);
    }
    text_output_put(text, ", not a file: Windows would take it for the device ");
    text_output_put_bytes(text, target.device, target.device_length);
    text_output_put(text, "\n");
    state_line(kStatusRefused);
    return printer_status_from_windows_error(ERROR_INVALID_NAME);
}

uint8_t inquire(TextOutput& text, const PortTarget& target) {
    if (target.kind == PortKind::network) {
        return network_printer_status(text, target.name, target.name_length, port_timeout_ms());
    }
    text_output_put(text, kStatusPortLabel);
    text_output_put(text, ": ");
    if (target.kind == PortKind::no_queue) return refuse(text, target);
    if (target.kind == PortKind::queue) text_output_put(text, "printer ");
    text_output_put_bytes(text, target.name, target.name_length);
    unicode_wide_from_utf8(target.name, target.name_length, wide_name, kSystemTextUnits + 1);
    switch (target.kind) {
    case PortKind::device: return inquire_device(text);
    case PortKind::queue: return inquire_queue(text);
    case PortKind::file: return inquire_file(text);
    case PortKind::no_queue:
    case PortKind::not_a_file:
    case PortKind::network: break;
    }
    return refuse(text, target);
}

}  // namespace

uint8_t port_inquiry_show(TextOutput& text) {
    lines = &text;
    return inquire(text, port_target());
}
