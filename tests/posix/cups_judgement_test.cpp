// How what CUPS says of a job and its queue is judged.
#include "platform/posix/cups_judgement.h"

#include <gtest/gtest.h>

#include <errno.h>

namespace {

constexpr uint8_t kPaper = kCupsReasonMediaEmpty;
constexpr uint8_t kOffline = kCupsReasonOffline;
constexpr uint8_t kConnecting = kCupsReasonConnecting;

TEST(CupsJudgement, ReasonKeywordsWithAnySeverity) {
    struct Case {
        const char* keyword;
        uint8_t bit;
    };
    const Case cases[] = {
        {"media-empty", kPaper},         {"media-empty-error", kPaper}, {"media-empty-warning", kPaper},
        {"offline-report", kOffline},    {"offline", kOffline},         {"connecting-to-device", kConnecting},
        {"media-needed", 0},             {"none", 0},                   {"paused", 0},
        {"cups-waiting-for-job-completed", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cups_reason_bit(c.keyword), c.bit) << c.keyword;
}

TEST(CupsJudgement, AJobIsJudgedByItsStateThenItsQueue) {
    struct Case {
        CupsView view;
        CupsMoment moment;
        CupsVerdict verdict;
        int error;
    };
    using V = CupsVerdict;
    using M = CupsMoment;
    const Case cases[] = {
        // Before a job: only whether the queue runs and takes one.
        {{0, kCupsPrinterIdle, true, kPaper}, M::before_job, V::ready, 0},
        {{0, kCupsPrinterStopped, true, 0}, M::before_job, V::stopped, EIO},
        {{0, kCupsPrinterIdle, false, 0}, M::before_job, V::rejecting, EIO},
        {{0, kCupsPrinterStopped, false, 0}, M::before_job, V::stopped, EIO},
        // Asked for its state: what a job would meet as well.
        {{0, kCupsPrinterIdle, true, kPaper | kOffline}, M::asked, V::out_of_paper, ENOSPC},
        {{0, kCupsPrinterProcessing, true, kOffline}, M::asked, V::off_line, ETIMEDOUT},
        {{0, kCupsPrinterIdle, true, kConnecting}, M::asked, V::ready, 0},
        {{0, kCupsPrinterIdle, false, kPaper}, M::asked, V::rejecting, EIO},
        // The job's own end first, whatever its queue says now.
        {{kCupsJobCompleted, kCupsPrinterStopped, false, kPaper}, M::following, V::printed, 0},
        {{kCupsJobCompleted, kCupsPrinterIdle, true, 0}, M::at_bound, V::printed, 0},
        {{kCupsJobAborted, kCupsPrinterIdle, true, 0}, M::following, V::ended, EIO},
        {{kCupsJobCanceled, kCupsPrinterIdle, true, 0}, M::following, V::ended, EIO},
        {{kCupsJobHeld, kCupsPrinterIdle, true, 0}, M::following, V::held, EIO},
        {{kCupsJobStopped, kCupsPrinterProcessing, true, 0}, M::following, V::stopped, EIO},
        // A pending job on a stopped queue waits for good.
        {{kCupsJobPending, kCupsPrinterStopped, true, 0}, M::following, V::stopped, EIO},
        // Under way: paper and off line wait for the bound, then name it.
        {{kCupsJobProcessing, kCupsPrinterProcessing, true, kPaper}, M::following, V::under_way, ETIMEDOUT},
        {{kCupsJobPending, kCupsPrinterIdle, false, 0}, M::following, V::under_way, ETIMEDOUT},
        {{kCupsJobProcessing, kCupsPrinterProcessing, true, kPaper | kOffline}, M::at_bound, V::out_of_paper, ENOSPC},
        {{kCupsJobProcessing, kCupsPrinterProcessing, true, kOffline | kConnecting}, M::at_bound, V::off_line,
         ETIMEDOUT},
        {{kCupsJobProcessing, kCupsPrinterProcessing, true, kConnecting}, M::at_bound, V::connecting, ETIMEDOUT},
        {{kCupsJobPending, kCupsPrinterIdle, true, 0}, M::at_bound, V::still_under_way, ETIMEDOUT},
        // Never asked successfully: still under way.
        {{kCupsJobUnknown, kCupsPrinterUnknown, true, 0}, M::at_bound, V::still_under_way, ETIMEDOUT},
    };
    int row = 0;
    for (const Case& c : cases) {
        CupsVerdict verdict = cups_verdict(c.view, c.moment);
        EXPECT_EQ(static_cast<int>(verdict), static_cast<int>(c.verdict)) << "row " << row;
        EXPECT_EQ(cups_verdict_errno(verdict), c.error) << "row " << row;
        ++row;
    }
}

}  // namespace
