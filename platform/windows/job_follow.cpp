/*
 * Polls the spooler until the job's outcome, the time bound or an outside event settles the
 * printer status. Each round checks for an end or break, reads both status words, lets
 * job_judgement() and job_wait_step() decide, then sleeps.
 */
#include "platform/windows/job_follow.h"

#include "platform/printer.h"
#include "platform/windows/events.h"
#include "platform/windows/job_state.h"
#include "platform/windows/port_notes.h"
#include "platform/windows/spooler.h"
#include "platform/windows/wait.h"

namespace {

// The end is only looked at, while the break request is used up; with an end pending the break
// stays untaken.
bool end_from_outside() { return events_end_pending() || events_break_take(); }

}  // namespace

uint8_t job_follow(int timeout_ms) {
    if (!spooler_has_job()) return kPrinterAccepted;
    int64_t deadline = wait_now_ms() + timeout_ms;
    for (;;) {
        if (end_from_outside()) return kPrinterAccepted;
        SpoolerReading reading{};
        DWORD error = spooler_read(&reading);
        if (error != 0) {
            port_notes_job_unfollowed(spooler_job_id(), error);
            return kPrinterIoError;
        }
        JobPlace place = reading.job_known ? JobPlace::in_queue : JobPlace::gone;
        JobJudgement judgement = job_judgement(place, reading.job_status, reading.printer_status);
        // Measured after the reading, so time spent in the spooler counts against the bound.
        int64_t left = deadline - wait_now_ms();
        switch (job_wait_step(judgement.outcome, timeout_ms, left)) {
        case JobWaitStep::go_on: break;
        case JobWaitStep::left: return kPrinterAccepted;
        case JobWaitStep::fault:
            port_notes_job(spooler_job_id(), judgement.words, JobWait::ended);
            return job_outcome_status(judgement.outcome);
        case JobWaitStep::timed_out:
            port_notes_job(spooler_job_id(), kJobStillQueuedWords, JobWait::timed_out);
            return kPrinterTimeOut;
        }
        // Only go_on gets here, so `left` is above 0 and the cast cannot wrap; with 30 ms left it
        // sleeps 30, not 100.
        wait_for_handle(nullptr, static_cast<DWORD>(left < kJobLookIntervalMs ? left : kJobLookIntervalMs));
    }
}
