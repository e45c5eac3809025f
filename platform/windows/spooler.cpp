#include "platform/windows/spooler.h"

#include "platform/windows/job_state.h"

// The pure judgement names the status bits itself; here they meet the
// system's own header.
static_assert(kJobPaused == JOB_STATUS_PAUSED);
static_assert(kJobError == JOB_STATUS_ERROR);
static_assert(kJobDeleting == JOB_STATUS_DELETING);
static_assert(kJobSpooling == JOB_STATUS_SPOOLING);
static_assert(kJobPrinting == JOB_STATUS_PRINTING);
static_assert(kJobOffLine == JOB_STATUS_OFFLINE);
static_assert(kJobPaperOut == JOB_STATUS_PAPEROUT);
static_assert(kJobPrinted == JOB_STATUS_PRINTED);
static_assert(kJobDeleted == JOB_STATUS_DELETED);
static_assert(kJobBlocked == JOB_STATUS_BLOCKED_DEVQ);
static_assert(kJobUserIntervention == JOB_STATUS_USER_INTERVENTION);
static_assert(kJobComplete == JOB_STATUS_COMPLETE);
static_assert(kQueuePaused == PRINTER_STATUS_PAUSED);
static_assert(kQueueError == PRINTER_STATUS_ERROR);
static_assert(kQueuePendingDeletion == PRINTER_STATUS_PENDING_DELETION);
static_assert(kQueuePaperJam == PRINTER_STATUS_PAPER_JAM);
static_assert(kQueuePaperOut == PRINTER_STATUS_PAPER_OUT);
static_assert(kQueuePaperProblem == PRINTER_STATUS_PAPER_PROBLEM);
static_assert(kQueueOffLine == PRINTER_STATUS_OFFLINE);
static_assert(kQueueNotAvailable == PRINTER_STATUS_NOT_AVAILABLE);
static_assert(kQueueUserIntervention == PRINTER_STATUS_USER_INTERVENTION);
static_assert(kQueueDoorOpen == PRINTER_STATUS_DOOR_OPEN);
static_assert(kQueueServerUnknown == PRINTER_STATUS_SERVER_UNKNOWN);

namespace {

// The spooler's calls take their strings as writable.
wchar_t raw_datatype[] = L"RAW";
HANDLE printer = nullptr;
bool document_open = false;
DWORD job_id = 0;

// JOB_INFO_1W and PRINTER_INFO_2W are followed by their strings (names,
// the driver's status text, a security descriptor), which a fixed buffer
// of this size holds for any queue seen in practice; one that does not fit
// is read as having nothing to say.
alignas(8) BYTE info[16384];

DWORD close_printer() {
    DWORD error = ClosePrinter(printer) ? 0 : GetLastError();
    printer = nullptr;
    return error;
}

// 0, or GetPrinter's Windows error (the reading says nothing is wrong then).
DWORD read_printer(HANDLE queue, SpoolerReading* reading) {
    DWORD needed = 0;
    reading->printer_status = 0;
    reading->jobs = 0;
    if (!GetPrinterW(queue, 2, info, sizeof info, &needed)) return GetLastError();
    const PRINTER_INFO_2W* printer_info = reinterpret_cast<const PRINTER_INFO_2W*>(info);
    reading->printer_status = printer_info->Status;
    reading->jobs = printer_info->cJobs;
    return 0;
}

}  // namespace

DWORD spooler_open(wchar_t* queue, wchar_t* document) {
    if (printer != nullptr) return 0;
    if (!OpenPrinterW(queue, &printer, nullptr)) {
        printer = nullptr;
        return GetLastError();
    }
    DOC_INFO_1W doc{};
    doc.pDocName = document;
    doc.pOutputFile = nullptr;
    doc.pDatatype = raw_datatype;
    job_id = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
    if (job_id == 0) {
        DWORD error = GetLastError();
        close_printer();
        return error;
    }
    document_open = true;
    return 0;
}

DWORD spooler_write(uint8_t character) {
    DWORD written = 0;
    if (!WritePrinter(printer, &character, 1, &written)) return GetLastError();
    return written == 1 ? 0 : ERROR_WRITE_FAULT;
}

DWORD spooler_end_document() {
    if (!document_open) return 0;
    document_open = false;
    if (EndDocPrinter(printer)) return 0;
    DWORD error = GetLastError();
    job_id = 0;
    return error;
}

bool spooler_has_job() { return printer != nullptr && !document_open && job_id != 0; }

DWORD spooler_job_id() { return job_id; }

// GetJob answers ERROR_INVALID_PARAMETER for an id the queue no longer
// has; wine's spooler, which hands a job on within EndDocPrinter, fails it
// then without an error of its own. A printer that cannot be read leaves
// the job to say how it fares.
DWORD spooler_read(SpoolerReading* reading) {
    read_printer(printer, reading);
    reading->job_known = false;
    reading->job_status = 0;
    DWORD needed = 0;
    SetLastError(ERROR_SUCCESS);
    if (GetJobW(printer, job_id, 1, info, sizeof info, &needed)) {
        reading->job_known = true;
        reading->job_status = reinterpret_cast<const JOB_INFO_1W*>(info)->Status;
        return 0;
    }
    DWORD error = GetLastError();
    return error == ERROR_INVALID_PARAMETER ? 0 : error;
}

DWORD spooler_close() {
    if (printer == nullptr) return 0;
    document_open = false;
    job_id = 0;
    return close_printer();
}

DWORD spooler_read_queue(wchar_t* queue, SpoolerReading* reading) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(queue, &handle, nullptr)) return GetLastError();
    DWORD error = read_printer(handle, reading);
    reading->job_known = false;
    reading->job_status = 0;
    ClosePrinter(handle);
    return error;
}
