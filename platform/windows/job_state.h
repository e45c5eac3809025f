// What the spooler says of a RAW job and of its printer, judged as the BIOS
// judges a byte: the job is done once it has left the queue (or the spooler
// has handed it to the printer whole); a job or printer that shows a fault
// ends the wait with it, out of paper first, then an error, then off line:
//
//   job or printer status                         outcome         status
//   JOB_STATUS_PAPEROUT, PRINTER_STATUS_PAPER_OUT out of paper    27
//   JOB_STATUS_ERROR, _BLOCKED_DEVQ,              error           57
//   _USER_INTERVENTION, _DELETING, _DELETED,
//   _PAUSED; PRINTER_STATUS_ERROR, _PAPER_JAM,
//   _PAPER_PROBLEM, _USER_INTERVENTION,
//   _DOOR_OPEN, _PAUSED, _PENDING_DELETION
//   JOB_STATUS_OFFLINE, PRINTER_STATUS_OFFLINE,   off line        24
//   _NOT_AVAILABLE, _SERVER_UNKNOWN
//   JOB_STATUS_PRINTED, _COMPLETE, or gone        done            0
//   anything else                                 under way: the wait goes on
//
// A paused or deleted job, and a paused printer, never print the bytes
// unless someone acts: the run says so at once rather than at its bound.
//
// Pure code: it builds and is tested on every host, so the status bits are
// named here (winspool.h's values, checked against that header in the
// Win32 build).
#pragma once

#include <stdint.h>

enum WindowsJobStatus : uint32_t {
    kJobPaused = 0x00000001,            // JOB_STATUS_PAUSED
    kJobError = 0x00000002,             // JOB_STATUS_ERROR
    kJobDeleting = 0x00000004,          // JOB_STATUS_DELETING
    kJobSpooling = 0x00000008,          // JOB_STATUS_SPOOLING
    kJobPrinting = 0x00000010,          // JOB_STATUS_PRINTING
    kJobOffLine = 0x00000020,           // JOB_STATUS_OFFLINE
    kJobPaperOut = 0x00000040,          // JOB_STATUS_PAPEROUT
    kJobPrinted = 0x00000080,           // JOB_STATUS_PRINTED
    kJobDeleted = 0x00000100,           // JOB_STATUS_DELETED
    kJobBlocked = 0x00000200,           // JOB_STATUS_BLOCKED_DEVQ
    kJobUserIntervention = 0x00000400,  // JOB_STATUS_USER_INTERVENTION
    kJobComplete = 0x00001000,          // JOB_STATUS_COMPLETE
};

enum WindowsPrinterStatus : uint32_t {
    kQueuePaused = 0x00000001,            // PRINTER_STATUS_PAUSED
    kQueueError = 0x00000002,             // PRINTER_STATUS_ERROR
    kQueuePendingDeletion = 0x00000004,   // PRINTER_STATUS_PENDING_DELETION
    kQueuePaperJam = 0x00000008,          // PRINTER_STATUS_PAPER_JAM
    kQueuePaperOut = 0x00000010,          // PRINTER_STATUS_PAPER_OUT
    kQueuePaperProblem = 0x00000040,      // PRINTER_STATUS_PAPER_PROBLEM
    kQueueOffLine = 0x00000080,           // PRINTER_STATUS_OFFLINE
    kQueueNotAvailable = 0x00001000,      // PRINTER_STATUS_NOT_AVAILABLE
    kQueueUserIntervention = 0x00100000,  // PRINTER_STATUS_USER_INTERVENTION
    kQueueDoorOpen = 0x00400000,          // PRINTER_STATUS_DOOR_OPEN
    kQueueServerUnknown = 0x00800000,     // PRINTER_STATUS_SERVER_UNKNOWN
};

enum class JobOutcome : uint8_t { under_way, done, out_of_paper, error, off_line };

// Where the job is: still in the queue with its status bits, or gone from
// it (GetJob no longer knows its id).
enum class JobPlace : uint8_t { in_queue, gone };

struct JobJudgement {
    JobOutcome outcome;
    const char* words;  // what the line on standard error says; "" for under way and done
};

// The judgement of the job (`job_status` read only while it is in the
// queue) on a printer with `printer_status`.
JobJudgement job_judgement(JobPlace place, uint32_t job_status, uint32_t printer_status);

// The printer's own state, as --status says it: the judgement of a job
// that would be queued now (under way when nothing is wrong: "ready").
JobJudgement queue_judgement(uint32_t printer_status);

// The BIOS printer status of an outcome: 0 for under way and done
// (kPrinterAccepted), else out of paper 0x20, I/O error 0x08, time-out 0x01.
uint8_t job_outcome_status(JobOutcome outcome);

// What the wait for the job does after a look that judged it `outcome`,
// with `left_ms` of its `timeout_ms` (LPT1_TIMEOUT) left: a job under way is
// waited for until the bound, where it is a time-out; LPT1_TIMEOUT=0 waits
// for nothing, and leaves a job under way to the spooler.
enum class JobWaitStep : uint8_t {
    go_on,      // look again
    left,       // done, or left to the spooler: the bytes count as taken
    fault,      // the outcome's fault ends the run
    timed_out,  // still in the queue at the bound
};
JobWaitStep job_wait_step(JobOutcome outcome, int timeout_ms, int64_t left_ms);

// The words for a job still under way when the wait's bound passed.
constexpr char kJobStillQueuedWords[] = "still in the queue";
