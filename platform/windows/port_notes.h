// What there is to say about printer port 1 on standard error: the one line
// about the port itself (not reached, or given up) and how a queue's
// document failed at its end. They are noted as the run goes and written
// once at the end, after the console is given back. It calls diagnostics.
#pragma once

#include "platform/host/printer_state.h"
#include "platform/windows/port_target.h"

#include <windows.h>

#include <stdint.h>

// Why the port could not be reached, or was given up.
enum class Unreachable : uint8_t {
    empty_queue,   // "printer:" with no name after it
    device_name,   // a path that Windows would take for a device
    system_error,  // the Windows error that opening or writing gave
    in_use,        // held by another program or run for the whole time-out
    no_byte,       // taking no byte for the whole time-out
    printer_state, // taking no byte for the whole time-out, in the state the driver says
};

// Notes `reason` (`windows_error` for a system_error), unless a reason is
// noted already: the first is the one that says why.
void port_notes_unreachable(Unreachable reason, DWORD windows_error);

// Notes Unreachable::printer_state with the printer's `state`.
void port_notes_printer_state(PrinterState state);

// Notes the Windows error that the queue's document failed with.
void port_notes_document_failed(DWORD windows_error);

// How the wait for a queue's job ended: at a fault it showed, or at the
// time-out.
enum class JobWait : uint8_t { ended, timed_out };

// Notes what became of the queue's job `job_id`: `words` from
// platform/windows/job_state.h.
void port_notes_job(DWORD job_id, const char* words, JobWait wait);

// Notes the Windows error with which the job `job_id` could not be read.
void port_notes_job_unfollowed(DWORD job_id, DWORD windows_error);

// Writes at once the line that refuses LPT1_TIMEOUT's value `value`.
void port_notes_refused_timeout(const char* value);

// Writes a line for each note, about `target` and its time-out, with the
// system's own message for an error; then forgets them.
void port_notes_report(const PortTarget& target, int timeout_ms);
