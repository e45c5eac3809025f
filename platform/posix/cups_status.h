// What CUPS can say without a job: the queues it has, and how one stands.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Writes "; CUPS has the queues LPT1=cups:A, LPT1=cups:B" into `text`, the
// names as far as `room` allows and then " and N more"; "" when libcups is
// missing, no scheduler answers within kCupsAnswerFloorMs, or it has no
// queues. For the line that says no printer device exists.
void cups_queue_list(char* text, size_t room);
constexpr size_t kCupsListRoom = 192;

// For --status: writes on standard output what queue `name` is and how it
// stands:
//   LPT1: cups:NAME, a CUPS queue
//   state: idle|printing|stopped, accepting jobs|accepting no jobs
//   reasons: KEYWORD,...|none       its printer-state-reasons
//   message: TEXT                   its printer-state-message, if any
// or, after the first line, "state: cannot be asked: REASON" (the labels
// are platform/host/status_report.h's). Returns the BIOS
// printer status (platform/printer.h) that a byte sent to it now would
// get: kPrinterAccepted for a queue that takes a job, kPrinterIoError for
// one that is stopped or accepts no jobs, kPrinterOutOfPaper for
// media-empty*, kPrinterTimeOut for offline*, a missing queue, a missing
// libcups or a scheduler that does not answer within LPT1_TIMEOUT (at
// least kCupsAnswerFloorMs). Sends no job and keeps nothing for standard
// error.
uint8_t cups_status(const char* name, int timeout_ms);
