/*
 * Gathers what went wrong with the port in one static record and later turns it into lines on
 * standard error. The noting functions only store values, except the one that refuses a time-out
 * value, which writes its line at once. port_notes_report() then writes at most three lines, in
 * the order port, document, job, and clears the record. The target and the time-out are not stored
 * but passed in at that point.
 */
#include "platform/windows/port_notes.h"

#include "platform/host/port_setting.h"
#include "platform/windows/diagnostics.h"
#include "platform/windows/text_output.h"

namespace {

// The port's reason needs a flag of its own because Unreachable has no value for "none"; the
// document and the job use 0 for that.
struct Notes {
    bool unreachable_noted = false;
    Unreachable unreachable = Unreachable::system_error;
    DWORD unreachable_error = 0;  // the Windows error of Unreachable::system_error
    PrinterState printer_state = PrinterState::ready;  // of Unreachable::printer_state
    DWORD document_error = 0;     // 0 while the document has not failed
    DWORD job_id = 0;             // 0 while nothing is noted of the job
    // Only the pointer is kept, so the words must last until the report. It stays null when just a
    // job_error was noted, and report_job() reads it only where job_error is 0.
    const char* job_words = nullptr;
    JobWait job_wait = JobWait::ended;
    DWORD job_error = 0;  // the Windows error with which the job could not be read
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
    // The name may be a slice of the setting with no terminator after it, so it is put by its
    // length.
    text_output_put_bytes(line, target.name, target.name_length);
    text_output_put(line, ": ");
}

void report_unreachable(const PortTarget& target, int timeout_ms) {
    TextOutput line;
    diagnostics_line_begin(line);
    switch (notes.unreachable) {
    // put_prefix() is not used here: with an empty name it would give "LPT1 : ".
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
    // The driver's state comes first, then the same words as for no_byte.
    case Unreachable::printer_state:
        put_prefix(line, target);
        text_output_put(line, printer_state_words(notes.printer_state));
        text_output_put(line, ": ");
        text_output_put(line, kNoByteAcceptedWords);
        text_output_put(line, " ");
        put_seconds(line, timeout_ms);
        text_output_put(line, " (LPT1_TIMEOUT)");
        break;
    case Unreachable::no_byte:
        put_prefix(line, target);
        text_output_put(line, kNoByteAcceptedWords);
        text_output_put(line, " ");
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

// "LPT1 printer NAME: job 17: out of paper", "... job 17 still in the
// queue after 20 s (LPT1_TIMEOUT)", "... job 17 could not be read: MESSAGE".
void report_job(const PortTarget& target, int timeout_ms) {
    TextOutput line;
    diagnostics_line_begin(line);
    put_prefix(line, target);
    text_output_put(line, "job ");
    text_output_put_number(line, notes.job_id);
    // Tested first, because a job that could not be read may have no words: the other two branches
    // would then put a null pointer.
    if (notes.job_error != 0) {
        text_output_put(line, " could not be read: ");
        diagnostics_put_system_message(line, notes.job_error);
    } else if (notes.job_wait == JobWait::timed_out) {
        text_output_put(line, " ");
        text_output_put(line, notes.job_words);
        text_output_put(line, " after ");
        put_seconds(line, timeout_ms);
        text_output_put(line, " (LPT1_TIMEOUT)");
    } else {
        text_output_put(line, ": ");
        text_output_put(line, notes.job_words);
    }
    diagnostics_line_end(line);
}

}  // namespace

// A job_error noted earlier is left in place and still decides the line. A job_id of 0 would keep
// report_job() from being called.
void port_notes_job(DWORD job_id, const char* words, JobWait wait) {
    notes.job_id = job_id;
    notes.job_words = words;
    notes.job_wait = wait;
}

void port_notes_job_unfollowed(DWORD job_id, DWORD windows_error) {
    notes.job_id = job_id;
    notes.job_error = windows_error;
}

// Reads and changes no note, so port_notes_report() does not repeat this line.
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
    // A later reason is dropped whole, with its error: after in_use, a system_error changes
    // neither field.
    if (notes.unreachable_noted) return;
    notes.unreachable_noted = true;
    notes.unreachable = reason;
    notes.unreachable_error = windows_error;
}

void port_notes_printer_state(PrinterState state) {
    // Checked here as well, since the call below returns nothing to say whether it kept the
    // reason. Without this, a second call would replace the state that the first one noted.
    if (notes.unreachable_noted) return;
    port_notes_unreachable(Unreachable::printer_state, 0);
    notes.printer_state = state;
}

// Unlike the port's reason, the last error noted wins, and 0 takes the note back.
void port_notes_document_failed(DWORD windows_error) { notes.document_error = windows_error; }

void port_notes_report(const PortTarget& target, int timeout_ms) {
    // The three tests are independent: a port given up and a failed document each get their line.
    if (notes.unreachable_noted) report_unreachable(target, timeout_ms);
    if (notes.document_error != 0) report_document_failed(target);
    if (notes.job_id != 0) report_job(target, timeout_ms);
    // Back to the defaults, so a second call writes nothing until something new is noted.
    notes = Notes{};
}
