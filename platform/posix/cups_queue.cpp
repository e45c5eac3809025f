// The job is made with Create-Job and its document sent with Send-Document
// in chunks of the request stream, so that each byte the channel sends is
// in the job at once, whatever follows; the job and its queue are then
// asked with Get-Job-Attributes and Get-Printer-Attributes until a verdict
// comes.
#include "platform/posix/cups_queue.h"

#include "platform/host/port_setting.h"
#include "platform/posix/cups_scheduler.h"
#include "platform/posix/diagnostics.h"
#include "platform/posix/port_report.h"
#include "platform/posix/wait.h"

#include <errno.h>
#include <stdio.h>

namespace {

// How often a followed job is asked again.
constexpr int kFollowIntervalMs = 100;

struct Queue {
    CupsLink link;
    int job = 0;
};

Queue queue;

// ": MESSAGE", or "" when there is none.
struct Said {
    char text[kCupsMessageRoom + 2];
};
Said said(const CupsSeen& seen) {
    Said s{};
    if (seen.message[0] != '\0') snprintf(s.text, sizeof s.text, ": %s", seen.message);
    return s;
}

// Why the queue cannot be written to: false, with `error` set to `number`.
bool refuse(int* error, int number) {
    *error = number;
    cups_leave(queue.link);
    return false;
}

// 1. libcups and the scheduler reached;
// 2. the queue asked for: it exists, runs and accepts jobs.
bool reach_queue(const char* name, int timeout_ms, bool (*stop_waiting)(), int* error) {
    char why[160] = "";
    switch (cups_reach(queue.link, name, cups_answer_bound_ms(timeout_ms), why)) {
    case CupsReach::reached: break;
    case CupsReach::no_library:
        port_report_unreachable("needs %s (Debian package libcups2): %s", kCupsLibraryName, why);
        return refuse(error, ENOENT);
    case CupsReach::no_answer:
        port_report_unreachable("the CUPS scheduler at %s does not answer", why);
        return refuse(error, ENXIO);
    }
    queue.link.stop_waiting = stop_waiting;
    CupsSeen seen;
    ipp_status_t status;
    if (!cups_look_at_queue(queue.link, seen, &status)) {
        if (queue.link.stopped) return refuse(error, EINTR);
        if (status == IPP_STATUS_ERROR_NOT_FOUND) {
            port_report_unreachable("CUPS has no such queue");
            return refuse(error, ENOENT);
        }
        port_report_unreachable("CUPS does not answer: %s", cups_failure_words(queue.link));
        return refuse(error, ENXIO);
    }
    CupsVerdict verdict = cups_verdict(seen.view, CupsMoment::before_job);
    if (verdict == CupsVerdict::ready) return true;
    port_report_unreachable("the queue %s%s", verdict == CupsVerdict::stopped ? "is stopped" : "accepts no jobs",
                            said(seen).text);
    return refuse(error, cups_verdict_errno(verdict));
}

}  // namespace

// 1. the queue reached and asked for;
// 2. a job made on it;
// 3. its one document started, raw, the last of the job.
bool cups_queue_open(const char* name, int timeout_ms, bool (*stop_waiting)(), int* error) {
    if (!reach_queue(name, timeout_ms, stop_waiting, error)) return false;
    const CupsLibrary& cups = *queue.link.cups;
    ipp_t* request = cups_queue_request(queue.link, IPP_OP_CREATE_JOB);
    cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, diagnostics_program_name());
    ipp_status_t status;
    ipp_t* answer = cups_ask(queue.link, request, &status);
    ipp_attribute_t* id = answer != nullptr ? cups.find_attribute(answer, "job-id", IPP_TAG_INTEGER) : nullptr;
    queue.job = id != nullptr ? cups.get_integer(id, 0) : 0;
    if (answer != nullptr) cups.del(answer);
    if (queue.link.stopped) return refuse(error, EINTR);
    if (queue.job <= 0) {
        port_report_unreachable("CUPS refused the job: %s", cups_failure_words(queue.link));
        return refuse(error, EIO);
    }
    cups_start_wait(queue.link);
    if (cups.start_document(queue.link.http, name, queue.job, diagnostics_program_name(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        if (queue.link.stopped) return refuse(error, EINTR);
        port_report_unreachable("job %s-%d could not be sent: %s", name, queue.job, cups_failure_words(queue.link));
        return refuse(error, EIO);
    }
    queue.link.stop_waiting = nullptr;
    return true;
}

int cups_queue_write(uint8_t byte) {
    if (queue.link.http == nullptr) return EIO;
    char sent = static_cast<char>(byte);
    cups_start_wait(queue.link);
    if (queue.link.cups->write_request_data(queue.link.http, &sent, 1) == HTTP_STATUS_CONTINUE) return 0;
    port_report_unreachable("job %s-%d: CUPS stopped taking its bytes: %s", queue.link.name, queue.job,
                            cups_failure_words(queue.link));
    return EIO;
}

namespace {

// What keeps a job from printing at the bound.
const char* unprinted_words(CupsVerdict verdict) {
    switch (verdict) {
    case CupsVerdict::out_of_paper: return "the printer is out of paper";
    case CupsVerdict::off_line: return "the printer is off line";
    case CupsVerdict::connecting: return "CUPS is still connecting to the printer";
    default: return "still under way";
    }
}

// Keeps the reason for a job whose verdict is not success.
void note_verdict(CupsVerdict verdict, const CupsSeen& seen, int timeout_ms) {
    const char* name = queue.link.name;
    int job = queue.job;
    switch (verdict) {
    case CupsVerdict::ready:
    case CupsVerdict::printed:
    case CupsVerdict::rejecting: return;
    case CupsVerdict::ended:
        port_report_unreachable("job %s-%d was %s%s", name, job, cups_job_state_words(seen.view.job_state),
                                said(seen).text);
        return;
    case CupsVerdict::held:
        port_report_unreachable("job %s-%d is held (cancel %s-%d removes it)%s", name, job, name, job,
                                said(seen).text);
        return;
    case CupsVerdict::stopped:
        port_report_unreachable("the queue is stopped, job %s-%d waits in it (cancel %s-%d removes it)%s", name,
                                job, name, job, said(seen).text);
        return;
    case CupsVerdict::under_way:
    case CupsVerdict::out_of_paper:
    case CupsVerdict::off_line:
    case CupsVerdict::connecting:
    case CupsVerdict::still_under_way: {
        char seconds[kSecondsTextRoom];
        seconds_text(timeout_ms, seconds);
        port_report_unreachable("job %s-%d not printed within %s (LPT1_TIMEOUT): %s; it stays queued (cancel %s-%d "
                                "removes it)%s",
                                name, job, seconds, unprinted_words(verdict), name, job, said(seen).text);
        return;
    }
    }
}

// 1. the queue's state, then the job's, asked;
// 2. judged: a verdict ends the wait, under way waits on up to the bound.
// A question that gets no answer leaves the last view as it was: a job
// never seen is still under way, and a scheduler that has stopped answering
// at the bound is named. A queue deleted meanwhile took its jobs with it.
int follow_job(int timeout_ms, bool (*stop_waiting)()) {
    int64_t deadline = wait_now_ms() + timeout_ms;
    CupsSeen seen;
    for (;;) {
        ipp_status_t status;
        CupsSeen now;
        bool answered = cups_look_at_queue(queue.link, now, &status) && cups_look_at_job(queue.link, queue.job, now);
        if (queue.link.stopped) return 0;
        if (!answered && status == IPP_STATUS_ERROR_NOT_FOUND) {
            port_report_unreachable("job %s-%d: the queue was deleted, and the job with it", queue.link.name,
                                    queue.job);
            return EIO;
        }
        if (answered) seen = now;
        bool bound_passed = wait_now_ms() >= deadline;
        CupsVerdict verdict = cups_verdict(seen.view, bound_passed ? CupsMoment::at_bound : CupsMoment::following);
        if (bound_passed && !answered && verdict == CupsVerdict::still_under_way) {
            port_report_unreachable("job %s-%d: CUPS does not answer about it: %s", queue.link.name, queue.job,
                                    cups_failure_words(queue.link));
            return ETIMEDOUT;
        }
        if (verdict != CupsVerdict::under_way) {
            note_verdict(verdict, seen, timeout_ms);
            return cups_verdict_errno(verdict);
        }
        int64_t left = deadline - wait_now_ms();
        wait_for_fd(-1, 0, static_cast<int>(left < kFollowIntervalMs ? (left > 0 ? left : 0) : kFollowIntervalMs));
        if (stop_waiting()) return 0;
    }
}

}  // namespace

// 1. the document ended, which ends the job's request;
// 2. the job followed;
// 3. the connection closed.
int cups_queue_finish(int timeout_ms, bool (*stop_waiting)()) {
    if (queue.link.http == nullptr) return 0;
    const CupsLibrary& cups = *queue.link.cups;
    int error = 0;
    queue.link.stop_waiting = stop_waiting;
    cups_start_wait(queue.link);
    if (cups.finish_document(queue.link.http, queue.link.name) > IPP_STATUS_OK_CONFLICTING) {
        if (queue.link.stopped) {
            cups_leave(queue.link);
            return 0;  // the job stays with the scheduler, whatever it makes of it
        }
        port_report_unreachable("job %s-%d was not taken: %s", queue.link.name, queue.job, cups_failure_words(queue.link));
        error = EIO;
    } else {
        error = follow_job(timeout_ms, stop_waiting);
    }
    cups_leave(queue.link);
    return error;
}
