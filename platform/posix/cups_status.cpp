/*
 * Asks the CUPS scheduler how things stand without sending a job, and puts the answer into words
 * for a person. One entry point gathers the queue names into a caller's buffer; the other prints a
 * report on one queue and returns a BIOS printer status. Each opens a link of its own with
 * cups_reach, and what was learnt is copied out of CUPS's answer before that answer is freed.
 */
#include "platform/posix/cups_status.h"

#include "platform/host/status_report.h"
#include "platform/posix/cups_scheduler.h"
#include "platform/posix/diagnostics.h"
#include "platform/posix/printer_status.h"
#include "platform/printer.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// Room kept at the end of the list for " and N more".
constexpr size_t kMoreRoom = 16;
// Goes before the first name only; later names get ", " instead.
constexpr char kListLead[] = "; CUPS has the queues ";
constexpr char kListEntry[] = "LPT1=cups:";

// One line on standard output, printf-style; a line that cannot be written
// is dropped, as the exit status says the same.
[[gnu::format(printf, 1, 2)]] void say(const char* format, ...) {
    char line[kDiagnosticLineRoom];
    va_list arguments;
    va_start(arguments, format);
    int n = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole text would have had, so a 600-byte line in the
    // 512-byte room counts as 511, and an error (negative) as nothing to write.
    size_t length = n < 0 ? 0 : static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
    for (size_t done = 0; done < length;) {
        ssize_t written = write(STDOUT_FILENO, line + done, length - done);
        // An interrupted write has sent nothing and is tried again; a short one goes on from
        // `done`.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

const char* queue_state_words(uint8_t state) {
    switch (state) {
    case kCupsPrinterIdle: return "idle";
    case kCupsPrinterProcessing: return "printing";
    case kCupsPrinterStopped: return "stopped";
    default: return "in an unknown state";
    }
}

}  // namespace

// CUPS-Get-Printers, which lists the scheduler's own queues only: nothing
// is looked for on the network, so the answer comes at once.
void cups_queue_list(char* text, size_t room) {
    // Set first, so that the early return leaves an empty string; `room` must be at least 1.
    text[0] = '\0';
    CupsLink link;
    char why[160];
    if (cups_reach(link, "", kCupsAnswerFloorMs, why) != CupsReach::reached) {
        cups_leave(link);
        return;
    }
    const CupsLibrary& cups = *link.cups;
    static const char* const wanted[] = {"printer-name"};
    ipp_t* request = cups.new_request(IPP_OP_CUPS_GET_PRINTERS);
    cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ipp_t* answer = cups.do_request(link.http, request, "/");
    size_t used = 0;
    int shown = 0;
    int left_out = 0;
    for (ipp_attribute_t* a = answer != nullptr ? cups.first_attribute(answer) : nullptr; a != nullptr;
         a = cups.next_attribute(answer)) {
        const char* attribute = cups.get_name(a);
        // The attributes of all queues come as one flat run, so each printer-name met is one more
        // queue.
        const char* name = attribute != nullptr && strcmp(attribute, "printer-name") == 0
                               ? cups.get_string(a, 0, nullptr)
                               : nullptr;
        if (name == nullptr) continue;
        const char* lead = shown == 0 ? kListLead : ", ";
        size_t length = strlen(lead) + strlen(kListEntry) + strlen(name);
        // With a room of 192, names stop at 175 characters: 16 stay for " and N more" and one for
        // the terminator. After the first name left out, later ones are only counted, even if
        // short enough to fit.
        if (left_out > 0 || used + length + kMoreRoom >= room) {
            ++left_out;
            continue;
        }
        snprintf(text + used, room - used, "%s%s%s", lead, kListEntry, name);
        used += length;
        ++shown;
    }
    // When not even the first name fitted, the text stays empty rather than being a count with no
    // lead.
    if (left_out > 0 && shown > 0) snprintf(text + used, room - used, " and %d more", left_out);
    if (answer != nullptr) cups.del(answer);
    cups_leave(link);
}

uint8_t cups_status(const char* name, int timeout_ms) {
    // Printed before CUPS is asked, so it heads the report even when the scheduler cannot be
    // reached.
    say("%s: cups:%s, a CUPS queue\n", kStatusPortLabel, name);
    CupsLink link;
    char why[160] = "";
    switch (cups_reach(link, name, cups_answer_bound_ms(timeout_ms), why)) {
    case CupsReach::reached: break;
    case CupsReach::no_library:
        say("%s: cannot be asked: it needs %s (Debian package libcups2): %s\n", kStatusStateLabel, kCupsLibraryName, why);
        return kPrinterTimeOut;
    case CupsReach::no_answer:
        say("%s: cannot be asked: the CUPS scheduler at %s does not answer\n", kStatusStateLabel, why);
        return kPrinterTimeOut;
    }
    CupsSeen seen;
    ipp_status_t status;
    bool answered = cups_look_at_queue(link, seen, &status);
    const char* failure = answered ? "" : cups_failure_words(link);
    cups_leave(link);
    if (!answered) {
        say("%s: cannot be asked: %s\n", kStatusStateLabel, status == IPP_STATUS_ERROR_NOT_FOUND ? "CUPS has no such queue" : failure);
        return kPrinterTimeOut;
    }
    say("%s: %s, %s\n", kStatusStateLabel, queue_state_words(seen.view.printer_state),
        seen.view.accepting ? "accepting jobs" : "accepting no jobs");
    say("reasons: %s\n", seen.reasons[0] != '\0' ? seen.reasons : "none");
    if (seen.message[0] != '\0') say("message: %s\n", seen.message);
    // Only the view decides the status; the reasons and message texts are just printed. The
    // verdict passes through an errno value on its way to the BIOS status.
    return printer_status_from_errno(cups_verdict_errno(cups_verdict(seen.view, CupsMoment::asked)));
}
