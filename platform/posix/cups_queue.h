// Printer port 1 as a CUPS queue (LPT1=cups:NAME): the bytes go as one raw
// job, which the program sends itself through libcups, and the job is then
// followed until CUPS has handed it to the printer (cups_judgement.h).
// Every request to the scheduler is bounded by LPT1_TIMEOUT, at least
// kCupsAnswerFloorMs (cups_scheduler.h).
#pragma once

#include <stdint.h>

// Makes the job on queue `name` and starts its one document, raw. False,
// with the errno and the reason kept for standard error, when libcups is
// missing (ENOENT), the scheduler does not answer (ENXIO), the queue does
// not exist (ENOENT), is stopped or accepts no jobs (EIO, with the queue's
// own message), or the job is refused (EIO). `stop_waiting` is asked while
// an answer is waited for: true gives up at once, with EINTR and no reason
// kept.
bool cups_queue_open(const char* name, int timeout_ms, bool (*stop_waiting)(), int* error);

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
