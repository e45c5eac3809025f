// A Windows printer queue as printer port 1: the bytes of a run go to the
// queue as one RAW document, which the spooler hands to the printer
// unchanged, past its driver. The job is queued when the document ends, so
// the port ends it at every end of the run, and the bytes already handed
// over are printed even after an error, a break or a close. After its end
// the job is followed by its id, while the queue is still open.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <stdint.h>

// OpenPrinterW `queue`, StartDocPrinterW with datatype RAW and the name
// `document`. The spooler's calls take their strings as writable, so the
// two are the caller's own, NUL-terminated. 0, or the Windows error of the
// call that failed (nothing is left open then).
DWORD spooler_open(wchar_t* queue, wchar_t* document);

// WritePrinter of one byte: 0 once the spooler has it, or the Windows error.
// A byte the spooler did not count as written is refused with
// ERROR_WRITE_FAULT.
DWORD spooler_write(uint8_t character);

// EndDocPrinter: 0, or its Windows error. Does nothing when no document is
// open, so it is safe to call twice; the queue stays open for the job to be
// followed.
DWORD spooler_end_document();

// True when a document was ended and its job can be followed.
bool spooler_has_job();

// The job's id, StartDocPrinterW's answer.
DWORD spooler_job_id();

// What the spooler says now of the job and its printer.
struct SpoolerReading {
    bool job_known;        // false once GetJob no longer knows the id: the job has left the queue
    DWORD job_status;      // JOB_INFO_1's Status, while job_known
    DWORD printer_status;  // PRINTER_INFO_2's Status (0 when it could not be read while a job is followed)
    DWORD jobs;            // PRINTER_INFO_2's cJobs
};

// GetJobW level 1 and GetPrinterW level 2 on the open queue: 0, or the
// Windows error of a GetJob that failed for another reason than an
// unknown id.
DWORD spooler_read(SpoolerReading* reading);

// ClosePrinter: 0, or its Windows error. Safe to call twice.
DWORD spooler_close();

// OpenPrinterW `queue` alone and reads its printer's state with
// GetPrinterW level 2 (job_known false), for --status: 0, or the Windows
// error of the call that failed.
DWORD spooler_read_queue(wchar_t* queue, SpoolerReading* reading);
