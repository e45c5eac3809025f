/*
 * Talks IPP to the CUPS scheduler over one connection kept in a CupsLink. cups_reach loads
 * libcups, connects and installs keep_waiting; after that cups_ask sends a request and sorts its
 * answer, and the two look functions copy what an answer says into a CupsSeen. The link also
 * records how a wait ended, by its bound (gave_up) or by the caller's wish (stopped), which
 * callers check after a failure. cups_leave closes the connection.
 */
#include "platform/posix/cups_scheduler.h"

#include "platform/host/port_setting.h"
#include "platform/posix/wait.h"

#include <stdio.h>
#include <sys/socket.h>

namespace {

// How long libcups waits before it asks whether to go on waiting: a wait
// for a scheduler that has stopped answering is cut this soon by a signal
// that ends it.
constexpr double kCupsWaitSliceSeconds = 0.1;

// Whether a read or write that has waited one more slice waits on (1):
// not once the link's bound has passed since the wait began, nor once
// its stop_waiting says to stop.
int keep_waiting(http_t*, void* data) {
    const CupsLink& link = *static_cast<const CupsLink*>(data);
    // Asked before the bound, so that a stop that comes just as the time runs out counts as
    // stopped and not as no answer.
    if (link.stop_waiting != nullptr && link.stop_waiting()) {
        link.stopped = true;
        return 0;
    }
    if (wait_now_ms() - link.asked_ms < link.bound_ms) return 1;
    link.gave_up = true;
    return 0;
}

void copy_text(const CupsLibrary& cups, ipp_t* answer, const char* name, char (&text)[kCupsMessageRoom]) {
    // IPP_TAG_ZERO matches a value of any type. When the attribute is missing or empty, the old
    // text stays, which cups_look_at_job relies on.
    ipp_attribute_t* found = cups.find_attribute(answer, name, IPP_TAG_ZERO);
    const char* value = found != nullptr ? cups.get_string(found, 0, nullptr) : nullptr;
    if (value != nullptr && value[0] != '\0') snprintf(text, sizeof text, "%s", value);
}

// printer-state-reasons into `seen`: the bits the verdicts use, and the
// keywords as a list.
void take_reasons(const CupsLibrary& cups, ipp_attribute_t* found, CupsSeen& seen) {
    seen.view.reasons = 0;
    seen.reasons[0] = '\0';
    size_t used = 0;
    for (int i = 0; found != nullptr && i < cups.get_count(found); ++i) {
        const char* keyword = cups.get_string(found, i, nullptr);
        if (keyword == nullptr) continue;
        // For example, media-empty-error and offline-report give the bits 0x01 | 0x02 = 0x03 and
        // the list "media-empty-error,offline-report", with used going from 17 to 32.
        seen.view.reasons |= cups_reason_bit(keyword);
        int n = snprintf(seen.reasons + used, sizeof seen.reasons - used, "%s%s", used > 0 ? "," : "", keyword);
        if (n > 0) used += static_cast<size_t>(n);
        // snprintf returns the length it wanted, not what fitted. Without this cap the room left
        // would wrap around to a huge size; with it, later keywords still set their bits but add
        // no text.
        if (used >= sizeof seen.reasons) used = sizeof seen.reasons - 1;
    }
}

}  // namespace

int cups_answer_bound_ms(int timeout_ms) { return timeout_ms > kCupsAnswerFloorMs ? timeout_ms : kCupsAnswerFloorMs; }

CupsReach cups_reach(CupsLink& link, const char* name, int bound_ms, char (&why)[160]) {
    const char* failure = "";
    link.cups = cups_library(&failure);
    if (link.cups == nullptr) {
        snprintf(why, sizeof why, "%s", failure);
        return CupsReach::no_library;
    }
    const CupsLibrary& cups = *link.cups;
    // Only the pointer is kept, so the caller's text must last as long as the link is used.
    link.name = name;
    cups.assemble_uri(HTTP_URI_CODING_ALL, link.uri, sizeof link.uri, "ipp", nullptr, "localhost", cups.port(),
                      "/printers/%s", name);
    snprintf(link.resource, sizeof link.resource, "/printers/%s", name);
    const char* server = cups.server();
    link.http = cups.connect(server, cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1, bound_ms, nullptr);
    if (link.http == nullptr) {
        // A path is the scheduler's local socket, which has no port.
        if (server[0] == '/') {
            snprintf(why, sizeof why, "%s", server);
        } else {
            snprintf(why, sizeof why, "%s:%d", server, cups.port());
        }
        return CupsReach::no_answer;
    }
    link.bound_ms = bound_ms;
    // libcups keeps this address and passes it to keep_waiting, so the link must not move or go
    // away while the connection is open. Connecting, above, is limited by bound_ms alone.
    cups.set_timeout(link.http, kCupsWaitSliceSeconds, keep_waiting, &link);
    return CupsReach::reached;
}

// Needed before each exchange with the scheduler: with an old start time, keep_waiting would find
// the bound already passed at its first call. A stop is not cleared here.
void cups_start_wait(const CupsLink& link) {
    link.asked_ms = wait_now_ms();
    link.gave_up = false;
}

const char* cups_failure_words(const CupsLink& link) {
    if (!link.gave_up) return link.cups->last_error_string();
    char seconds[kSecondsTextRoom];
    seconds_text(link.bound_ms, seconds);
    snprintf(link.gave_up_words, sizeof link.gave_up_words, "no answer within %s", seconds);
    return link.gave_up_words;
}

void cups_leave(CupsLink& link) {
    // With no connection link.cups is not touched, so this may follow a cups_reach that found no
    // library, and may be called twice.
    if (link.http != nullptr) link.cups->close(link.http);
    link.http = nullptr;
}

ipp_t* cups_queue_request(const CupsLink& link, ipp_op_t operation) {
    const CupsLibrary& cups = *link.cups;
    // ippNewRequest puts the charset and language first; printer-uri comes next, and callers add
    // their own attributes after these.
    ipp_t* request = cups.new_request(operation);
    cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, link.uri);
    cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.user());
    return request;
}

ipp_t* cups_ask(const CupsLink& link, ipp_t* request, ipp_status_t* status) {
    const CupsLibrary& cups = *link.cups;
    cups_start_wait(link);
    ipp_t* answer = cups.do_request(link.http, request, link.resource);
    *status = answer != nullptr ? cups.get_status_code(answer) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    // An error answer is freed here and told by its status alone, so nullptr covers both a refusal
    // and silence. An answer that is returned belongs to the caller, who must delete it.
    if (answer != nullptr && *status >= IPP_STATUS_ERROR_BAD_REQUEST) {
        cups.del(answer);
        return nullptr;
    }
    return answer;
}

bool cups_look_at_queue(const CupsLink& link, CupsSeen& seen, ipp_status_t* status) {
    const CupsLibrary& cups = *link.cups;
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                         "printer-is-accepting-jobs"};
    ipp_t* request = cups_queue_request(link, IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* answer = cups_ask(link, request, status);
    if (answer == nullptr) return false;
    ipp_attribute_t* found = cups.find_attribute(answer, "printer-state", IPP_TAG_ENUM);
    seen.view.printer_state = static_cast<uint8_t>(found != nullptr ? cups.get_integer(found, 0) : 0);
    found = cups.find_attribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    // A queue that does not say counts as accepting, and a missing state above becomes 0, unknown,
    // which cups_verdict does not take for stopped.
    seen.view.accepting = found == nullptr || cups.get_boolean(found, 0) != 0;
    take_reasons(cups, cups.find_attribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD), seen);
    // Cleared first because copy_text leaves the text alone when the queue has no message.
    seen.message[0] = '\0';
    copy_text(cups, answer, "printer-state-message", seen.message);
    cups.del(answer);
    return true;
}

bool cups_look_at_job(const CupsLink& link, int job, CupsSeen& seen) {
    const CupsLibrary& cups = *link.cups;
    static const char* const wanted[] = {"job-state", "job-printer-state-message"};
    ipp_t* request = cups_queue_request(link, IPP_OP_GET_JOB_ATTRIBUTES);
    cups.add_integer(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_status_t status;
    ipp_t* answer = cups_ask(link, request, &status);
    if (answer == nullptr) return false;
    ipp_attribute_t* found = cups.find_attribute(answer, "job-state", IPP_TAG_ENUM);
    // A missing state becomes 0, kCupsJobUnknown, which cups_verdict treats as a job still under
    // way.
    seen.view.job_state = static_cast<uint8_t>(found != nullptr ? cups.get_integer(found, 0) : 0);
    // The job's own message replaces the queue's, which stays in place when the job has none; the
    // queue is therefore looked at first.
    copy_text(cups, answer, "job-printer-state-message", seen.message);
    cups.del(answer);
    return true;
}
