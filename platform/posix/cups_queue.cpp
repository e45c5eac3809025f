// The job is made with Create-Job and its document sent with Send-Document
// in chunks of the request stream, so that each byte the channel sends is
// in the job at once, whatever follows; the job and its queue are then
// asked with Get-Job-Attributes and Get-Printer-Attributes until a verdict
// comes.
#include "platform/posix/cups_queue.h"

#include "platform/host/port_setting.h"
#include "platform/posix/cups_judgement.h"
#include "platform/posix/cups_library.h"
#include "platform/posix/diagnostics.h"
#include "platform/posix/port_report.h"
#include "platform/posix/wait.h"
#include "platform/posix/printer_status.h"
#include "platform/printer.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often a followed job is asked again.
constexpr int kFollowIntervalMs = 100;
// Room for the queue's message, and for the reasons as --status lists them.
constexpr size_t kMessageRoom = 160;
constexpr size_t kReasonsRoom = 160;

struct Queue {
    const CupsLibrary* cups = nullptr;
    http_t* http = nullptr;
    const char* name = "";
    char uri[HTTP_MAX_URI] = "";
    char resource[HTTP_MAX_URI] = "";
    int job = 0;
};

Queue queue;

// What CUPS said, with the message that goes with it: the job's
// job-printer-state-message where it has one, else the queue's
// printer-state-message.
struct Seen {
    CupsView view{kCupsJobUnknown, kCupsPrinterUnknown, true, 0};
    char message[kMessageRoom] = "";
    char reasons[kReasonsRoom] = "";  // printer-state-reasons, comma-separated
};

// Gives up a read or write that has waited the connection's time-out.
int give_up(http_t*, void*) { return 0; }

int answer_bound_ms(int timeout_ms) { return timeout_ms > kCupsAnswerFloorMs ? timeout_ms : kCupsAnswerFloorMs; }

// A connection to the scheduler, nullptr when it does not answer within
// `bound_ms`.
http_t* connect_scheduler(const CupsLibrary& cups, int bound_ms) {
    http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1, bound_ms, nullptr);
    if (http != nullptr) cups.set_timeout(http, bound_ms / 1000.0, give_up, nullptr);
    return http;
}

// A request about the queue, as its owner.
ipp_t* new_queue_request(ipp_op_t operation) {
    const CupsLibrary& cups = *queue.cups;
    ipp_t* request = cups.new_request(operation);
    cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queue.uri);
    cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.user());
    return request;
}

// The answer to `request`, nullptr (with cupsLastErrorString() saying why)
// when there is none or it is an error; `status` gets its IPP status.
ipp_t* ask(ipp_t* request, ipp_status_t* status) {
    const CupsLibrary& cups = *queue.cups;
    ipp_t* answer = cups.do_request(queue.http, request, queue.resource);
    *status = answer != nullptr ? cups.get_status_code(answer) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    if (answer != nullptr && *status >= IPP_STATUS_ERROR_BAD_REQUEST) {
        cups.del(answer);
        return nullptr;
    }
    return answer;
}

void copy_text(ipp_t* answer, const char* name, char* text, size_t room) {
    const CupsLibrary& cups = *queue.cups;
    ipp_attribute_t* found = cups.find_attribute(answer, name, IPP_TAG_ZERO);
    const char* value = found != nullptr ? cups.get_string(found, 0, nullptr) : nullptr;
    if (value != nullptr && value[0] != '\0') snprintf(text, room, "%s", value);
}

// The queue's state into `seen`; false when CUPS could not say it.
bool look_at_queue(Seen& seen, ipp_status_t* status) {
    const CupsLibrary& cups = *queue.cups;
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                         "printer-is-accepting-jobs"};
    ipp_t* request = new_queue_request(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* answer = ask(request, status);
    if (answer == nullptr) return false;
    ipp_attribute_t* found = cups.find_attribute(answer, "printer-state", IPP_TAG_ENUM);
    seen.view.printer_state = static_cast<uint8_t>(found != nullptr ? cups.get_integer(found, 0) : 0);
    found = cups.find_attribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    seen.view.accepting = found == nullptr || cups.get_boolean(found, 0) != 0;
    seen.view.reasons = 0;
    seen.reasons[0] = '\0';
    found = cups.find_attribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD);
    size_t used = 0;
    for (int i = 0; found != nullptr && i < cups.get_count(found); ++i) {
        const char* keyword = cups.get_string(found, i, nullptr);
        if (keyword == nullptr) continue;
        seen.view.reasons |= cups_reason_bit(keyword);
        int n = snprintf(seen.reasons + used, sizeof seen.reasons - used, "%s%s", i > 0 ? "," : "", keyword);
        if (n > 0) used += static_cast<size_t>(n);
        if (used >= sizeof seen.reasons) used = sizeof seen.reasons - 1;
    }
    seen.message[0] = '\0';
    copy_text(answer, "printer-state-message", seen.message, sizeof seen.message);
    cups.del(answer);
    return true;
}

// The job's state into `seen`; false when CUPS could not say it.
bool look_at_job(Seen& seen) {
    const CupsLibrary& cups = *queue.cups;
    static const char* const wanted[] = {"job-state", "job-printer-state-message"};
    ipp_t* request = new_queue_request(IPP_OP_GET_JOB_ATTRIBUTES);
    cups.add_integer(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", queue.job);
    cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_status_t status;
    ipp_t* answer = ask(request, &status);
    if (answer == nullptr) return false;
    ipp_attribute_t* found = cups.find_attribute(answer, "job-state", IPP_TAG_ENUM);
    seen.view.job_state = static_cast<uint8_t>(found != nullptr ? cups.get_integer(found, 0) : 0);
    copy_text(answer, "job-printer-state-message", seen.message, sizeof seen.message);
    cups.del(answer);
    return true;
}

// ": MESSAGE", or "" when there is none.
struct Said {
    char text[kMessageRoom + 2];
};
Said said(const Seen& seen) {
    Said s{};
    if (seen.message[0] != '\0') snprintf(s.text, sizeof s.text, ": %s", seen.message);
    return s;
}

void forget_connection() {
    if (queue.http != nullptr) queue.cups->close(queue.http);
    queue.http = nullptr;
}

// Keeps the reason for a queue that cannot take the job now.
void note_not_ready(CupsVerdict verdict, const Seen& seen) {
    const char* state = verdict == CupsVerdict::stopped ? "is stopped" : "accepts no jobs";
    port_report_unreachable("the queue %s%s", state, said(seen).text);
}

// 1. libcups and the scheduler reached;
// 2. the queue asked for: it exists, runs and accepts jobs.
bool reach_queue(const char* name, int bound_ms, int* error) {
    const char* why = "";
    queue.cups = cups_library(&why);
    if (queue.cups == nullptr) {
        *error = ENOENT;
        port_report_unreachable("needs %s (Debian package libcups2): %s", kCupsLibraryName, why);
        return false;
    }
    const CupsLibrary& cups = *queue.cups;
    queue.name = name;
    cups.assemble_uri(HTTP_URI_CODING_ALL, queue.uri, sizeof queue.uri, "ipp", nullptr, "localhost", cups.port(),
                      "/printers/%s", name);
    snprintf(queue.resource, sizeof queue.resource, "/printers/%s", name);
    queue.http = connect_scheduler(cups, bound_ms);
    if (queue.http == nullptr) {
        *error = ENXIO;
        const char* server = cups.server();
        if (server[0] == '/') {
            port_report_unreachable("the CUPS scheduler at %s does not answer", server);
        } else {
            port_report_unreachable("the CUPS scheduler at %s:%d does not answer", server, cups.port());
        }
        return false;
    }
    return true;
}

}  // namespace

// 1. the queue reached and asked for;
// 2. a job made on it;
// 3. its one document started, raw, the last of the job.
bool cups_queue_open(const char* name, int timeout_ms, int* error) {
    if (!reach_queue(name, answer_bound_ms(timeout_ms), error)) return false;
    const CupsLibrary& cups = *queue.cups;
    Seen seen;
    ipp_status_t status;
    if (!look_at_queue(seen, &status)) {
        *error = status == IPP_STATUS_ERROR_NOT_FOUND ? ENOENT : ENXIO;
        port_report_unreachable(*error == ENOENT ? "CUPS has no such queue" : "CUPS does not answer: %s",
                                cups.last_error_string());
        forget_connection();
        return false;
    }
    CupsVerdict verdict = cups_verdict(seen.view, CupsMoment::before_job);
    if (verdict != CupsVerdict::ready) {
        *error = cups_verdict_errno(verdict);
        note_not_ready(verdict, seen);
        forget_connection();
        return false;
    }
    ipp_t* request = new_queue_request(IPP_OP_CREATE_JOB);
    cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, diagnostics_program_name());
    ipp_t* answer = ask(request, &status);
    ipp_attribute_t* id = answer != nullptr ? cups.find_attribute(answer, "job-id", IPP_TAG_INTEGER) : nullptr;
    queue.job = id != nullptr ? cups.get_integer(id, 0) : 0;
    if (answer != nullptr) cups.del(answer);
    if (queue.job <= 0) {
        *error = EIO;
        port_report_unreachable("CUPS refused the job: %s", cups.last_error_string());
        forget_connection();
        return false;
    }
    if (cups.start_document(queue.http, name, queue.job, diagnostics_program_name(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        *error = EIO;
        port_report_unreachable("job %s-%d could not be sent: %s", name, queue.job, cups.last_error_string());
        forget_connection();
        return false;
    }
    return true;
}

int cups_queue_write(uint8_t byte) {
    if (queue.http == nullptr) return EIO;
    char sent = static_cast<char>(byte);
    if (queue.cups->write_request_data(queue.http, &sent, 1) == HTTP_STATUS_CONTINUE) return 0;
    port_report_unreachable("job %s-%d: CUPS stopped taking its bytes: %s", queue.name, queue.job,
                            queue.cups->last_error_string());
    return EIO;
}

namespace {

// Keeps the reason for a job whose verdict is not success.
void note_verdict(CupsVerdict verdict, const Seen& seen, int timeout_ms) {
    const char* name = queue.name;
    int job = queue.job;
    char seconds[kSecondsTextRoom];
    seconds_text(timeout_ms, seconds);
    switch (verdict) {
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
    case CupsVerdict::out_of_paper:
    case CupsVerdict::off_line:
    case CupsVerdict::connecting:
    case CupsVerdict::still_under_way:
    case CupsVerdict::under_way: {
        const char* state = verdict == CupsVerdict::out_of_paper ? "the printer is out of paper"
                            : verdict == CupsVerdict::off_line   ? "the printer is off line"
                            : verdict == CupsVerdict::connecting ? "CUPS is still connecting to the printer"
                                                                 : "still under way";
        port_report_unreachable("job %s-%d not printed within %s (LPT1_TIMEOUT): %s; it stays queued (cancel %s-%d "
                                "removes it)%s",
                                name, job, seconds, state, name, job, said(seen).text);
        return;
    }
    case CupsVerdict::rejecting:
    case CupsVerdict::ready:
    case CupsVerdict::printed: return;
    }
}

// 1. the job's state, then its queue's, asked;
// 2. judged: a verdict ends the wait, under way waits on up to the bound.
// A question that gets no answer counts as the job still under way.
int follow_job(int timeout_ms, bool (*stop_waiting)()) {
    int64_t deadline = wait_now_ms() + timeout_ms;
    Seen seen;
    for (;;) {
        ipp_status_t status;
        Seen now;
        if (look_at_queue(now, &status) && look_at_job(now)) seen = now;
        bool bound_passed = wait_now_ms() >= deadline;
        CupsVerdict verdict = cups_verdict(seen.view, bound_passed ? CupsMoment::at_bound : CupsMoment::following);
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
    if (queue.http == nullptr) return 0;
    const CupsLibrary& cups = *queue.cups;
    int error = 0;
    if (cups.finish_document(queue.http, queue.name) > IPP_STATUS_OK_CONFLICTING) {
        port_report_unreachable("job %s-%d was not taken: %s", queue.name, queue.job, cups.last_error_string());
        error = EIO;
    } else {
        error = follow_job(timeout_ms, stop_waiting);
    }
    forget_connection();
    return error;
}

void cups_queue_list(char* text, size_t room) {
    text[0] = '\0';
    const char* why = "";
    const CupsLibrary* cups = cups_library(&why);
    if (cups == nullptr) return;
    http_t* http = connect_scheduler(*cups, kCupsAnswerFloorMs);
    if (http == nullptr) return;
    static const char* const wanted[] = {"printer-name"};
    ipp_t* request = cups->new_request(IPP_OP_CUPS_GET_PRINTERS);
    cups->add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ipp_t* answer = cups->do_request(http, request, "/");
    size_t used = 0;
    int shown = 0;
    int left_out = 0;
    // Room kept for " and N more".
    constexpr size_t kMoreRoom = 16;
    for (ipp_attribute_t* a = answer != nullptr ? cups->first_attribute(answer) : nullptr; a != nullptr;
         a = cups->next_attribute(answer)) {
        const char* attribute = cups->get_name(a);
        if (attribute == nullptr || strcmp(attribute, "printer-name") != 0) continue;
        const char* name = cups->get_string(a, 0, nullptr);
        if (name == nullptr) continue;
        const char* lead = shown == 0 ? "; CUPS has the queues " : ", ";
        size_t length = strlen(lead) + strlen("LPT1=cups:") + strlen(name);
        if (left_out > 0 || used + length + kMoreRoom >= room) {
            ++left_out;
            continue;
        }
        snprintf(text + used, room - used, "%sLPT1=cups:%s", lead, name);
        used += length;
        ++shown;
    }
    if (left_out > 0 && shown > 0) snprintf(text + used, room - used, " and %d more", left_out);
    if (answer != nullptr) cups->del(answer);
    cups->close(http);
}

namespace {

[[gnu::format(printf, 1, 2)]] void say(const char* format, ...) {
    char line[kDiagnosticLineRoom];
    va_list arguments;
    va_start(arguments, format);
    int n = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    size_t length = n < 0 ? 0 : static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
    for (size_t done = 0; done < length;) {
        ssize_t written = write(STDOUT_FILENO, line + done, length - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

const char* printer_state_words(uint8_t state) {
    switch (state) {
    case kCupsPrinterIdle: return "idle";
    case kCupsPrinterProcessing: return "printing";
    case kCupsPrinterStopped: return "stopped";
    default: return "in an unknown state";
    }
}

}  // namespace

uint8_t cups_status(const char* name, int timeout_ms) {
    say("LPT1 cups:%s: a CUPS queue\n", name);
    int error = 0;
    if (!reach_queue(name, answer_bound_ms(timeout_ms), &error)) {
        say("cannot be asked: %s\n", error == ENOENT ? "libcups.so.2 (Debian package libcups2) is missing"
                                                     : "the CUPS scheduler does not answer");
        return printer_status_from_errno(error);
    }
    Seen seen;
    ipp_status_t status;
    bool answered = look_at_queue(seen, &status);
    if (!answered) {
        say("cannot be asked: %s\n", status == IPP_STATUS_ERROR_NOT_FOUND ? "CUPS has no such queue"
                                                                          : queue.cups->last_error_string());
        forget_connection();
        return kPrinterTimeOut;
    }
    forget_connection();
    say("state: %s, %s\n", printer_state_words(seen.view.printer_state),
        seen.view.accepting ? "accepting jobs" : "accepting no jobs");
    say("reasons: %s\n", seen.reasons[0] != '\0' ? seen.reasons : "none");
    if (seen.message[0] != '\0') say("message: %s\n", seen.message);
    return printer_status_from_errno(cups_verdict_errno(cups_verdict(seen.view, CupsMoment::asked)));
}
