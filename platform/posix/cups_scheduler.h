// Asking the CUPS scheduler about one queue and its jobs, through libcups
// (cups_library.h): the part that a job sent to a queue and --status share.
// The scheduler is the one libcups names: CUPS_SERVER, the user's
// client.conf, or the local one.
#pragma once

#include "platform/posix/cups_judgement.h"
#include "platform/posix/cups_library.h"

#include <stddef.h>

// Every answer is waited for at least this long, however small
// LPT1_TIMEOUT is: a scheduler on the same machine answers in far less.
constexpr int kCupsAnswerFloorMs = 1000;

// The bound of each request for an LPT1_TIMEOUT of `timeout_ms`.
int cups_answer_bound_ms(int timeout_ms);

// A queue and the connection it is asked over.
struct CupsLink {
    const CupsLibrary* cups = nullptr;
    http_t* http = nullptr;
    const char* name = nullptr;  // set by cups_reach
    char uri[HTTP_MAX_URI] = "";       // ipp://localhost/printers/NAME
    char resource[HTTP_MAX_URI] = "";  // /printers/NAME
    int bound_ms = kCupsAnswerFloorMs;  // how long one answer is waited for
    mutable int64_t asked_ms = 0;       // when the wait for the answer began
    // While it is set, asked between slices of a wait: true ends the wait
    // at once, and `stopped` then says so.
    bool (*stop_waiting)() = nullptr;
    mutable bool stopped = false;
    mutable bool gave_up = false;  // the last wait ran out its bound
    mutable char gave_up_words[48] = "";
};

enum class CupsReach : uint8_t { reached, no_library, no_answer };

// Opens libcups and connects to the scheduler for queue `name` (which must
// last while the link is used), waiting at most `bound_ms`. `why` says why
// not: the loader's reason, or where the scheduler was looked for.
CupsReach cups_reach(CupsLink& link, const char* name, int bound_ms, char (&why)[160]);

// Notes that a request or a write to the scheduler begins: its answer is
// waited for at most the link's bound from now (cups_ask notes it itself).
void cups_start_wait(const CupsLink& link);

// Why the last request or write failed: libcups's own words, or, when it
// waited the whole bound, that no answer came within it.
const char* cups_failure_words(const CupsLink& link);

// Closes the connection; safe to call twice.
void cups_leave(CupsLink& link);

// What CUPS said, with the message that goes with it: the job's
// job-printer-state-message where it has one, else the queue's
// printer-state-message.
constexpr size_t kCupsMessageRoom = 160;
struct CupsSeen {
    CupsView view{kCupsJobUnknown, kCupsPrinterUnknown, true, 0};
    char message[kCupsMessageRoom] = "";
    char reasons[kCupsMessageRoom] = "";  // printer-state-reasons, comma-separated
};

// A request about the queue, as its owner (requesting-user-name).
ipp_t* cups_queue_request(const CupsLink& link, ipp_op_t operation);

// Sends `request` (and frees it): the answer, to be freed with ippDelete,
// or nullptr when there is none or it is an error, with cupsLastErrorString()
// saying why; `status` gets its IPP status either way.
ipp_t* cups_ask(const CupsLink& link, ipp_t* request, ipp_status_t* status);

// The queue's state, reasons and message into `seen`; false when CUPS
// could not say (IPP_STATUS_ERROR_NOT_FOUND in `status`: no such queue).
bool cups_look_at_queue(const CupsLink& link, CupsSeen& seen, ipp_status_t* status);

// Job `job`'s state (and its message, where it has one) into `seen`; false
// when CUPS could not say.
bool cups_look_at_job(const CupsLink& link, int job, CupsSeen& seen);
