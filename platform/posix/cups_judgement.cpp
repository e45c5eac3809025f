#include "platform/posix/cups_judgement.h"

#include <errno.h>
#include <string.h>

namespace {

bool begins(const char* text, const char* start) { return strncmp(text, start, strlen(start)) == 0; }

// At the bound, the reason that explains a job still under way.
CupsVerdict at_bound(uint8_t reasons) {
    if (reasons & kCupsReasonMediaEmpty) return CupsVerdict::out_of_paper;
    if (reasons & kCupsReasonOffline) return CupsVerdict::off_line;
    if (reasons & kCupsReasonConnecting) return CupsVerdict::connecting;
    return CupsVerdict::still_under_way;
}

}  // namespace

uint8_t cups_reason_bit(const char* keyword) {
    if (begins(keyword, "media-empty")) return kCupsReasonMediaEmpty;
    if (begins(keyword, "offline")) return kCupsReasonOffline;
    if (begins(keyword, "connecting-to-device")) return kCupsReasonConnecting;
    return 0;
}

// A job's own end comes first: a job that completed has printed however its
// queue stands now. A stopped queue holds a pending job for good, so it is
// named at once; so is a held job, which waits for someone to release it.
CupsVerdict cups_verdict(CupsView view, CupsMoment moment) {
    if (moment == CupsMoment::before_job || moment == CupsMoment::asked) {
        if (view.printer_state == kCupsPrinterStopped) return CupsVerdict::stopped;
        if (!view.accepting) return CupsVerdict::rejecting;
        if (moment == CupsMoment::before_job) return CupsVerdict::ready;
        CupsVerdict met = at_bound(view.reasons & (kCupsReasonMediaEmpty | kCupsReasonOffline));
        return met == CupsVerdict::still_under_way ? CupsVerdict::ready : met;
    }
    switch (view.job_state) {
    case kCupsJobCompleted: return CupsVerdict::printed;
    case kCupsJobCanceled:
    case kCupsJobAborted: return CupsVerdict::ended;
    case kCupsJobHeld: return CupsVerdict::held;
    case kCupsJobStopped: return CupsVerdict::stopped;
    default: break;
    }
    if (view.printer_state == kCupsPrinterStopped) return CupsVerdict::stopped;
    return moment == CupsMoment::at_bound ? at_bound(view.reasons) : CupsVerdict::under_way;
}

int cups_verdict_errno(CupsVerdict verdict) {
    switch (verdict) {
    case CupsVerdict::ready:
    case CupsVerdict::printed: return 0;
    case CupsVerdict::ended:
    case CupsVerdict::held:
    case CupsVerdict::stopped:
    case CupsVerdict::rejecting: return EIO;
    case CupsVerdict::out_of_paper: return ENOSPC;
    case CupsVerdict::under_way:
    case CupsVerdict::off_line:
    case CupsVerdict::connecting:
    case CupsVerdict::still_under_way: return ETIMEDOUT;
    }
    return EIO;
}

const char* cups_job_state_words(uint8_t state) {
    switch (state) {
    case kCupsJobPending: return "pending";
    case kCupsJobHeld: return "held";
    case kCupsJobProcessing: return "processing";
    case kCupsJobStopped: return "stopped";
    case kCupsJobCanceled: return "cancelled";
    case kCupsJobAborted: return "aborted";
    case kCupsJobCompleted: return "completed";
    default: return "unknown";
    }
}
