// Printer port 1 as a CUPS queue (LPT1=cups:NAME): the bytes go as one raw
// job, which the program sends itself through libcups (cups_library.h),
// and the job is then followed until CUPS has handed it to the printer
// (cups_judgement.h). The scheduler is the one libcups names: CUPS_SERVER,
// the user's client.conf, or the local one. Every request to it is bounded
// by LPT1_TIMEOUT, at least kCupsAnswerFloorMs.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int kCupsAnswerFloorMs = 1000;

// Makes the job on queue `name` and starts its one document, raw. False,
// with the errno and the reason kept for standard error, when libcups is
// missing (ENOENT), the scheduler does not answer (ENXIO), the queue does
// not exist (ENOENT), is stopped or accepts no jobs (EIO, with the queue's
// own message), or the job is refused (EIO).
bool cups_queue_open(const char* name, int timeout_ms, int* error);

// Writes `byte` into the job's request stream: once there, it is taken
// (libcups sends it on as its buffer fills, and at the end). 0, or EIO
// with the reason kept when the scheduler stopped taking the job.
int cups_queue_write(uint8_t byte);

// Ends the document and follows the job for up to `timeout_ms`; after each
// look `stop_waiting` may end the wait, leaving the job with CUPS. Returns
// 0 once the job completed (or the wait was ended), otherwise the errno of
// its verdict (cups_verdict_errno), with the reason kept: the job by its
// name (QUEUE-ID), so that it can be cancelled. Nothing to do, 0, when no
// job was made.
int cups_queue_finish(int timeout_ms, bool (*stop_waiting)());

// Writes "; CUPS has the queues LPT1=cups:A, LPT1=cups:B" into `text`, the
// names as far as `room` allows; "" when libcups is missing, no scheduler
// answers within kCupsAnswerFloorMs, or it has no queues.
void cups_queue_list(char* text, size_t room);
constexpr size_t kCupsListRoom = 192;

// For --status: writes on standard output what queue `name` is and how it
// stands (its state, whether it accepts jobs, its printer-state-reasons and
// printer-state-message), or why it cannot be asked, and returns the BIOS
// printer status (platform/printer.h) that a byte sent to it now would get:
// kPrinterAccepted for a queue that takes a job, kPrinterIoError for one
// that is stopped or accepts no jobs, kPrinterOutOfPaper for media-empty*,
// kPrinterTimeOut for offline*, a missing queue, a missing libcups or a
// scheduler that does not answer. Sends no job.
uint8_t cups_status(const char* name, int timeout_ms);
