#include "platform/posix/port_report.h"

#include "platform/host/port_setting.h"
#include "platform/posix/output_buffer.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Room for a reason: far more than the longest the port gives (the
// system's message and what to mend, or a process number and a time-out).
constexpr size_t kReasonRoom = 256;

// The port the lines name.
PortTarget target{PortKind::default_device, ""};

// The lines kept, all zero at start, so that they take no room in the
// program file.
struct Report {
    char unreachable[kReasonRoom];  // "": nothing to say
    char note[kReasonRoom];
    char command_failure[kReasonRoom];
    char command_said[kOutputTailBytes];
    size_t command_said_length;
    uint64_t command_left_out;
};

Report report;

void note(char (&reason)[kReasonRoom], const char* format, va_list arguments) {
    vsnprintf(reason, sizeof reason, format, arguments);
}

// Whether a line begins with what LPT1 names, or with the program's name
// alone.
enum class Prefix : uint8_t { port, program };

// "LPT1 ", then what LPT1 names, where it names a port.
void append_port(OutputBuffer& line) {
    output_append_text(line, "LPT1 ");
    if (target.kind == PortKind::empty_command || target.kind == PortKind::empty_queue ||
        target.kind == PortKind::too_long) {
        return;
    }
    if (target.kind == PortKind::cups) output_append_text(line, kQueueMark);
    if (target.kind == PortKind::command) output_append_text(line, "command ");
    output_append_text(line, target.name);
    output_append_text(line, ": ");
}

// Writes one line.
void write_line(Prefix prefix, const char* text, size_t length) {
    DiagnosticLineRoom room;
    OutputBuffer line = diagnostics_start_named_line(room);
    if (prefix == Prefix::port) append_port(line);
    output_append(line, text, length);
    diagnostics_end_line(line);
}

}  // namespace

void port_report_refused_timeout(const char* value) {
    DiagnosticLineRoom room;
    OutputBuffer line = diagnostics_start_named_line(room);
    output_append_text(line, kTimeoutVariable);
    output_append_text(line, " '");
    output_append_text(line, value);
    output_append_text(line, "' ");
    output_append_text(line, kTimeoutRefusedWords);
    diagnostics_end_line(line);
}

void port_report_set_target(PortTarget port) { target = port; }

void port_report_unreachable(const char* format, ...) {
    if (report.unreachable[0] != '\0') return;
    va_list arguments;
    va_start(arguments, format);
    note(report.unreachable, format, arguments);
    va_end(arguments);
}

void port_report_note(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    note(report.note, format, arguments);
    va_end(arguments);
}

void port_report_command_failed(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    note(report.command_failure, format, arguments);
    va_end(arguments);
}

void port_report_command_output(const char* lines, size_t length, uint64_t left_out) {
    report.command_said_length = length < kOutputTailBytes ? length : kOutputTailBytes;
    memcpy(report.command_said, lines, report.command_said_length);
    report.command_left_out = left_out;
}

void port_report_write() {
    if (report.unreachable[0] != '\0') write_line(Prefix::port, report.unreachable, strlen(report.unreachable));
    if (report.note[0] != '\0') write_line(Prefix::port, report.note, strlen(report.note));
    if (report.command_left_out > 0) {
        char left_out[kReasonRoom];
        snprintf(left_out, sizeof left_out, "%llu bytes of its output left out",
                 static_cast<unsigned long long>(report.command_left_out));
        write_line(Prefix::port, left_out, strlen(left_out));
    }
    const char* said = report.command_said;
    size_t left = report.command_said_length;
    while (left > 0) {
        const char* end = static_cast<const char*>(memchr(said, '\n', left));
        size_t length = end != nullptr ? static_cast<size_t>(end - said) : left;
        write_line(Prefix::program, said, length);
        size_t taken = end != nullptr ? length + 1 : length;
        said += taken;
        left -= taken;
    }
    if (report.command_failure[0] != '\0') {
        write_line(Prefix::port, report.command_failure, strlen(report.command_failure));
    }
    report = Report{};
}
