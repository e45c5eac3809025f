// How a run judges what CUPS says of its job and the job's queue. A job is
// followed until CUPS has handed it to the printer (its backend ended well:
// completed), or until it can no longer get there by itself, or until the
// bound after the last byte:
//
//   what CUPS says                            verdict          status
//   job completed                             printed          0
//   job aborted or cancelled                  ended            57
//   job held                                  held             57
//   queue (or job) stopped                    stopped          57
//   queue accepts no jobs (before a job)      rejecting        57
//   at the bound, queue reasons media-empty*  out_of_paper     27
//   at the bound, offline*                    off_line         24
//   at the bound, connecting-to-device        connecting       24
//   at the bound, anything else               still_under_way  24
//
// Paper and off line wait for the bound, as a BIOS waits for a printer
// that is busy: a printer given paper in time prints the job. Pure: the
// caller asks CUPS and acts on the verdict.
#pragma once

#include <stdint.h>

// The printer-state-reasons the verdicts use, as bits.
enum CupsReason : uint8_t {
    kCupsReasonMediaEmpty = 0x01,  // media-empty, with any severity suffix
    kCupsReasonOffline = 0x02,     // offline-report and its kin
    kCupsReasonConnecting = 0x04,  // connecting-to-device
};

// The bit for one printer-state-reasons keyword; 0 for the others.
uint8_t cups_reason_bit(const char* keyword);

// IPP's job-state and printer-state values (RFC 8011).
enum CupsJobState : uint8_t {
    kCupsJobUnknown = 0,  // no job yet, or it could not be asked
    kCupsJobPending = 3,
    kCupsJobHeld = 4,
    kCupsJobProcessing = 5,
    kCupsJobStopped = 6,
    kCupsJobCanceled = 7,
    kCupsJobAborted = 8,
    kCupsJobCompleted = 9,
};
enum CupsPrinterState : uint8_t {
    kCupsPrinterUnknown = 0,
    kCupsPrinterIdle = 3,
    kCupsPrinterProcessing = 4,
    kCupsPrinterStopped = 5,
};

// What CUPS said, the last time it was asked.
struct CupsView {
    uint8_t job_state;      // CupsJobState
    uint8_t printer_state;  // CupsPrinterState
    bool accepting;         // printer-is-accepting-jobs
    uint8_t reasons;        // CupsReason bits of printer-state-reasons
};

enum class CupsVerdict : uint8_t {
    ready,  // before a job: the queue takes one
    printed,
    under_way,  // keep following
    ended,
    held,
    stopped,
    rejecting,
    out_of_paper,
    off_line,
    connecting,
    still_under_way,
};

// When the view is judged: before a job is made, when only the queue's
// state is asked (then media-empty* and offline* are named as well: what a
// job would meet), while the job is followed, or once the bound has passed.
enum class CupsMoment : uint8_t { before_job, asked, following, at_bound };

CupsVerdict cups_verdict(CupsView view, CupsMoment moment);

// The errno the port gives for a verdict, which the POSIX layer turns into
// the printer status (printer_status.h): 0 for ready and printed, EIO for
// the 57s, ENOSPC for out of paper, ETIMEDOUT for the 24s (under_way too).
int cups_verdict_errno(CupsVerdict verdict);

// The job state as words: "pending", "held", "processing", "stopped",
// "cancelled", "aborted", "completed"; "unknown" for the others.
const char* cups_job_state_words(uint8_t state);
