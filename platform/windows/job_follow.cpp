#include "platform/windows/job_follow.h"

#include "platform/printer.h"
#include "platform/windows/events.h"
#include "platform/windows/job_state.h"
#include "platform/windows/port_notes.h"
#include "platform/windows/spooler.h"
#include "platform/windows/wait.h"

namespace {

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
        if (judgement.outcome == JobOutcome::done) return kPrinterAccepted;
        if (judgement.outcome != JobOutcome::under_way) {
            port_notes_job(spooler_job_id(), judgement.words, JobWait::ended);
            return job_outcome_status(judgement.outcome);
        }
        if (timeout_ms == 0) return kPrinterAccepted;
        int64_t left = deadline - wait_now_ms();
        if (left <= 0) {
            port_notes_job(spooler_job_id(), kJobStillQueuedWords, JobWait::timed_out);
            return kPrinterTimeOut;
        }
        wait_for_handle(nullptr, static_cast<DWORD>(left < kJobLookIntervalMs ? left : kJobLookIntervalMs));
    }
}
