// What the spooler and a parallel port driver say of the printer, judged
// as the BIOS judges a byte.
#include "platform/host/printer_state.h"
#include "platform/printer.h"
#include "platform/windows/job_state.h"
#include "platform/windows/parallel_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The place is judged before the flags: a job that is gone counts as done even when its last flags
// say out of paper. For a job still in the queue, printed or complete also means done, whatever
// else the rows set with it: deleting beside printed is done, while deleting alone is an error.
// After that, paper outranks an error, and an error outranks off line.
TEST(WindowsJobState, AJobIsDoneWhenGoneAndEndsAtItsFirstFaultByRank) {
    struct Case {
        const char* name;
        JobPlace place;
        // The flags of the job and of its printer are two separate words, and either one may hold
        // several bits at once.
        uint32_t job;
        uint32_t printer;
        JobOutcome outcome;
        // The exact text expected for a fault; empty when the job is done or still under way.
        const char* words;
    };
    // The rows that set a bit in both words pin the ranking. With kJobOffLine on the job and
    // kQueueError on the printer, for instance, the outcome is error and the words are the
    // printer's, not "off line".
    const Case cases[] = {
        {"gone", JobPlace::gone, 0, 0, JobOutcome::done, ""},
        {"gone from a printer out of paper", JobPlace::gone, kJobPaperOut, kQueuePaperOut, JobOutcome::done, ""},
        {"spooling", JobPlace::in_queue, kJobSpooling, 0, JobOutcome::under_way, ""},
        {"printing", JobPlace::in_queue, kJobPrinting, 0, JobOutcome::under_way, ""},
        {"printed, kept", JobPlace::in_queue, kJobPrinted, 0, JobOutcome::done, ""},
        {"printed, being deleted", JobPlace::in_queue, kJobPrinted | kJobDeleting, 0, JobOutcome::done, ""},
        {"complete", JobPlace::in_queue, kJobComplete, kQueueOffLine, JobOutcome::done, ""},
        {"job out of paper", JobPlace::in_queue, kJobPaperOut | kJobPrinting, 0, JobOutcome::out_of_paper,
         "out of paper"},
        {"printer out of paper", JobPlace::in_queue, kJobPrinting, kQueuePaperOut, JobOutcome::out_of_paper,
         "out of paper"},
        {"paper outranks an error", JobPlace::in_queue, kJobError, kQueuePaperOut, JobOutcome::out_of_paper,
         "out of paper"},
        {"job error", JobPlace::in_queue, kJobError | kJobPrinting, 0, JobOutcome::error, "the job reports an error"},
        {"blocked", JobPlace::in_queue, kJobBlocked, 0, JobOutcome::error, "the job is blocked"},
        {"user intervention", JobPlace::in_queue, kJobUserIntervention, 0, JobOutcome::error,
         "the printer needs attention"},
        {"cancelled", JobPlace::in_queue, kJobDeleting, 0, JobOutcome::error, "the job was deleted"},
        {"deleted", JobPlace::in_queue, kJobDeleted, 0, JobOutcome::error, "the job was deleted"},
        {"job paused", JobPlace::in_queue, kJobPaused, 0, JobOutcome::error, "the job is paused"},
        {"printer paused", JobPlace::in_queue, kJobSpooling, kQueuePaused, JobOutcome::error, "the printer is paused"},
        {"paper jam", JobPlace::in_queue, 0, kQueuePaperJam, JobOutcome::error, "paper jam"},
        {"door open", JobPlace::in_queue, 0, kQueueDoorOpen, JobOutcome::error, "a door is open"},
        {"printer error", JobPlace::in_queue, 0, kQueueError, JobOutcome::error, "the printer reports an error"},
        {"an error outranks off line", JobPlace::in_queue, kJobOffLine, kQueueError, JobOutcome::error,
         "the printer reports an error"},
        {"job off line", JobPlace::in_queue, kJobOffLine, 0, JobOutcome::off_line, "off line"},
        {"printer off line", JobPlace::in_queue, kJobPrinting, kQueueOffLine, JobOutcome::off_line, "off line"},
        {"not available", JobPlace::in_queue, 0, kQueueNotAvailable, JobOutcome::off_line, "not available"},
        {"server unknown", JobPlace::in_queue, 0, kQueueServerUnknown, JobOutcome::off_line,
         "its server is not known"},
    };
    for (const Case& c : cases) {
        JobJudgement judgement = job_judgement(c.place, c.job, c.printer);
        EXPECT_EQ(judgement.outcome, c.outcome) << c.name;
        // Making a std::string of one side has the text compared; two char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(judgement.words), c.words) << c.name;
    }
}

// Done and under way both become kPrinterAccepted, so the status byte alone can't tell a finished
// job from one still in the queue.
TEST(WindowsJobState, OutcomesAreTheBiosStatusAndAnIdleQueueIsReady) {
    EXPECT_EQ(job_outcome_status(JobOutcome::done), kPrinterAccepted);
    EXPECT_EQ(job_outcome_status(JobOutcome::under_way), kPrinterAccepted);
    EXPECT_EQ(job_outcome_status(JobOutcome::out_of_paper), kPrinterOutOfPaper);
    EXPECT_EQ(job_outcome_status(JobOutcome::error), kPrinterIoError);
    EXPECT_EQ(job_outcome_status(JobOutcome::off_line), kPrinterTimeOut);
    EXPECT_EQ(std::string(queue_judgement(0).words), "ready");
    // A queue without flags has no job to be done with, so its outcome is the one that carries no
    // fault, under_way, and only the words say "ready".
    EXPECT_EQ(queue_judgement(0).outcome, JobOutcome::under_way);
    // Both bits sit in the same word here, and paper still comes before off line.
    EXPECT_EQ(queue_judgement(kQueuePaperOut | kQueueOffLine).outcome, JobOutcome::out_of_paper);
}

// A job under way is waited for up to the bound; LPT1_TIMEOUT=0 leaves it
// to the spooler at once, but still ends the run at a fault it shows.
TEST(WindowsJobState, TheWaitEndsAtAFaultAtTheBoundOrNotAtAllForZero) {
    struct Case {
        JobOutcome outcome;
        int timeout_ms;
        // Signed, because the time left can fall below zero once the bound has passed.
        int64_t left_ms;
        JobWaitStep step;
    };
    // The outcome is looked at before the clock: with -5 ms left, a done job is still left and an
    // off line one is still a fault, not timed out. Only a job under way depends on the time: 1 ms
    // left goes on, 0 is timed out. A bound of 0 also has 0 left, yet gives left, so the two zeros
    // must be told apart.
    const Case cases[] = {
        {JobOutcome::under_way, 20000, 19900, JobWaitStep::go_on},
        {JobOutcome::under_way, 20000, 1, JobWaitStep::go_on},
        {JobOutcome::under_way, 20000, 0, JobWaitStep::timed_out},
        {JobOutcome::under_way, 20000, -5, JobWaitStep::timed_out},
        {JobOutcome::under_way, 0, 0, JobWaitStep::left},
        {JobOutcome::done, 20000, 19900, JobWaitStep::left},
        {JobOutcome::done, 20000, -5, JobWaitStep::left},
        {JobOutcome::out_of_paper, 20000, 19900, JobWaitStep::fault},
        {JobOutcome::error, 0, 0, JobWaitStep::fault},
        {JobOutcome::off_line, 20000, -5, JobWaitStep::fault},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(job_wait_step(c.outcome, c.timeout_ms, c.left_ms), c.step)
            << "outcome " << int(c.outcome) << ", timeout " << c.timeout_ms << " ms, " << c.left_ms << " ms left";
    }
}

// The driver's answer, through the shared rule, to what a byte waiting at
// the port ends with.
TEST(WindowsParallelState, TheDriversAnswerIsJudgedAsTheStatusLines) {
    struct Case {
        uint8_t status;
        PrinterState state;
        // What a byte that is never taken ends with, so even a ready printer has kPrinterTimeOut
        // here.
        uint8_t bios;
    };
    // Paper empty decides first, with or without off line or selected. Otherwise the printer is
    // ready only if selected is set and neither off line nor power off is; status 0 lacks selected
    // and is therefore off line. Busy, init and autofeed change nothing in these rows.
    const Case cases[] = {
        {kParallelSelected, PrinterState::ready, kPrinterTimeOut},
        {kParallelSelected | kParallelBusy, PrinterState::ready, kPrinterTimeOut},
        {kParallelPaperEmpty | kParallelSelected, PrinterState::out_of_paper, kPrinterOutOfPaper},
        {kParallelPaperEmpty | kParallelOffLine, PrinterState::out_of_paper, kPrinterOutOfPaper},
        {kParallelOffLine, PrinterState::off_line, kPrinterTimeOut},
        {kParallelOffLine | kParallelSelected, PrinterState::off_line, kPrinterTimeOut},
        {kParallelPowerOff | kParallelSelected, PrinterState::off_line, kPrinterTimeOut},
        {kParallelNotConnected, PrinterState::off_line, kPrinterTimeOut},
        {0, PrinterState::off_line, kPrinterTimeOut},
        {kParallelInit | kParallelAutofeed | kParallelSelected, PrinterState::ready, kPrinterTimeOut},
    };
    for (const Case& c : cases) {
        PrinterState state = printer_state_from_lines(port_lines_from_parallel_status(c.status));
        // The status is widened to int because a uint8_t would be printed as a character.
        EXPECT_EQ(state, c.state) << "status " << int{c.status};
        // Ready and off line share one status byte, so this check can't replace the one on the
        // state.
        EXPECT_EQ(printer_state_status(state), c.bios) << "status " << int{c.status};
    }
}

}  // namespace
