/*
 * Reduces the spooler's two status words to one outcome with its words, and that outcome to a BIOS
 * status and the wait's next step. A ranked table decides which fault is named when several show
 * at once. The functions keep no state, so equal arguments give equal answers.
 */
#include "platform/windows/job_state.h"

#include "platform/host/printer_state.h"
#include "platform/printer.h"

namespace {

// Says which status word a row's bits belong to, as the two number them differently: 0x10 is
// kJobPrinting in one and kQueuePaperOut in the other.
enum class Source : uint8_t { job, printer };

struct Sign {
    Source source;
    // One set bit of these is enough for the row to match.
    uint32_t bits;
    JobOutcome outcome;
    const char* words;
};

// In the order they outrank each other: the first that shows is the one
// said.
constexpr Sign kSigns[] = {
    {Source::job, kJobPaperOut, JobOutcome::out_of_paper, kPrinterOutOfPaperWords},
    {Source::printer, kQueuePaperOut, JobOutcome::out_of_paper, kPrinterOutOfPaperWords},
    {Source::job, kJobDeleting | kJobDeleted, JobOutcome::error, "the job was deleted"},
    {Source::job, kJobBlocked, JobOutcome::error, "the job is blocked"},
    {Source::job, kJobUserIntervention, JobOutcome::error, "the printer needs attention"},
    {Source::job, kJobError, JobOutcome::error, "the job reports an error"},
    {Source::job, kJobPaused, JobOutcome::error, "the job is paused"},
    {Source::printer, kQueuePaperJam, JobOutcome::error, "paper jam"},
    {Source::printer, kQueuePaperProblem, JobOutcome::error, "paper problem"},
    {Source::printer, kQueueDoorOpen, JobOutcome::error, "a door is open"},
    {Source::printer, kQueueUserIntervention, JobOutcome::error, "the printer needs attention"},
    {Source::printer, kQueueError, JobOutcome::error, "the printer reports an error"},
    {Source::printer, kQueuePendingDeletion, JobOutcome::error, "the printer is being deleted"},
    {Source::printer, kQueuePaused, JobOutcome::error, "the printer is paused"},
    {Source::job, kJobOffLine, JobOutcome::off_line, kPrinterOffLineWords},
    {Source::printer, kQueueOffLine, JobOutcome::off_line, kPrinterOffLineWords},
    {Source::printer, kQueueNotAvailable, JobOutcome::off_line, "not available"},
    {Source::printer, kQueueServerUnknown, JobOutcome::off_line, "its server is not known"},
};

}  // namespace

JobJudgement job_judgement(JobPlace place, uint32_t job_status, uint32_t printer_status) {
    if (place == JobPlace::gone) return JobJudgement{JobOutcome::done, ""};
    // A job handed to the printer whole is done with, whatever the printer
    // does next, as it is when the queue keeps printed documents.
    if (job_status & (kJobPrinted | kJobComplete)) return JobJudgement{JobOutcome::done, ""};
    // A job both paused and off line (0x21) meets the paused row first and is an error, not off
    // line. kJobPrinting alone matches no row and falls through to under way.
    for (const Sign& sign : kSigns) {
        uint32_t status = sign.source == Source::job ? job_status : printer_status;
        if (status & sign.bits) return JobJudgement{sign.outcome, sign.words};
    }
    return JobJudgement{JobOutcome::under_way, ""};
}

JobJudgement queue_judgement(uint32_t printer_status) {
    // A job status of 0 passes the printed test and every job row, so only the printer's rows can
    // match.
    JobJudgement judgement = job_judgement(JobPlace::in_queue, 0, printer_status);
    if (judgement.outcome == JobOutcome::under_way) judgement.words = kPrinterReadyWords;
    return judgement;
}

uint8_t job_outcome_status(JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::under_way:
    case JobOutcome::done: return kPrinterAccepted;
    case JobOutcome::out_of_paper: return kPrinterOutOfPaper;
    case JobOutcome::error: return kPrinterIoError;
    case JobOutcome::off_line: return kPrinterTimeOut;
    }
    // Reached only by a value outside the enumeration, which is reported as an error rather than
    // as accepted.
    return kPrinterIoError;
}

JobWaitStep job_wait_step(JobOutcome outcome, int timeout_ms, int64_t left_ms) {
    switch (outcome) {
    // Decided before the time is looked at, so a job found done after the bound still counts as
    // taken.
    case JobOutcome::done: return JobWaitStep::left;
    case JobOutcome::under_way: break;
    case JobOutcome::out_of_paper:
    case JobOutcome::error:
    case JobOutcome::off_line: return JobWaitStep::fault;
    }
    // Has to precede the test of `left_ms`: with a bound of 0 nothing is ever left, and the job
    // would be reported as timed out.
    if (timeout_ms == 0) return JobWaitStep::left;
    return left_ms > 0 ? JobWaitStep::go_on : JobWaitStep::timed_out;
}
