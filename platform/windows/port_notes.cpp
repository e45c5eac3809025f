#include "platform/windows/port_notes.h"

#include "platform/host/port_setting.h"
#include "platform/windows/diagnostics.h"
#include "platform/windows/text_output.h"

namespace {

struct Notes {
    bool unreachable_noted = false;
    Unreachable unreachable = Unreachable::system_error;
    DWORD unreachable_error = 0;  // the Windows error of Unreachable::system_error
    DWORD document_error = 0;     // 0 while the document has not failed
};

Notes notes;

void put_seconds(TextOutput& line, int ms) {
    char text[kSecondsTextRoom];
    seconds_text(ms, text);
    text_output_put(line, text);
}

// "LPT1 TARGET: ", after the line's "NAME: ", a queue's TARGET as
// "printer QUEUE".
void put_prefix(TextOutput& line, const PortTarget& target) {
    text_output_put(line, "LPT1 ");
    if (target.kind == PortKind::queue) text_output_put(line, "printer ");
    text_output_put_bytes(line, target.name, target.name_length);
    text_output_put(line, ": ");
}

void report_unreachable(const PortTarget& target, int timeout_ms) {
    TextOutput line;
    diagnostics_line_begin(line);
    switch (notes.unreachable) {
    case Unreachable::empty_queue:
        text_output_put(line, "LPT1 names an empty printer after '");
        text_output_put(line, kQueueMark);
        text_output_put(line, "'");
        break;
    case Unreachable::device_name:
        put_prefix(line, target);
        text_output_put(line, "not a file: Windows would take it for the device ");
        text_output_put_bytes(line, target.device, target.device_length);
        break;
    case Unreachable::system_error:
        put_prefix(line, target);
        diagnostics_put_system_message(line, notes.unreachable_error);
        break;
    case Unreachable::in_use:
        // A file is shared for reading alone by this program, and by many
        // others (an editor, a viewer) that have it open.
        put_prefix(line, target);
        text_output_put(line, "in use by another program or run for ");
        put_seconds(line, timeout_ms);
        text_output_put(line, " (LPT1_TIMEOUT)");
        break;
    case Unreachable::no_byte:
        put_prefix(line, target);
        text_output_put(line, "no byte accepted within ");
        put_seconds(line, timeout_ms);
        text_output_put(line, " (LPT1_TIMEOUT)");
        break;
    }
    diagnostics_line_end(line);
}

void report_document_failed(const PortTarget& target) {
    TextOutput line;
    diagnostics_line_begin(line);
    put_prefix(line, target);
    text_output_put(line, "the document failed: ");
    diagnostics_put_system_message(line, notes.document_error);
    diagnostics_line_end(line);
}

}  // namespace

void port_notes_refused_timeout(const char* value) {
    TextOutput line;
    diagnostics_line_begin(line);
    text_output_put(line, kTimeoutVariable);
    text_output_put(line, " '");
    text_output_put(line, value);
    text_output_put(line, "' ");
    text_output_put(line, kTimeoutRefusedWords);
    diagnostics_line_end(line);
}

void port_notes_unreachable(Unreachable reason, DWORD windows_error) {
    if (notes.unreachable_noted) return;
    notes.unreachable_noted = true;
    notes.unreachable = reason;
    notes.unreachable_error = windows_error;
}

void port_notes_document_failed(DWORD windows_error) { notes.document_error = windows_error; }

void port_notes_report(const PortTarget& target, int timeout_ms) {
    if (notes.unreachable_noted) report_unreachable(target, timeout_ms);
    if (notes.document_error != 0) report_document_failed(target);
    notes = Notes{};
}
