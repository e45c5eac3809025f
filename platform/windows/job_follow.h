// A queue's job, followed after its document ended: the bytes count as
// printed once the spooler has handed the job to the printer, not when it
// is queued.
#pragma once

#include <stdint.h>

// Reads the job's state every kJobLookIntervalMs until it leaves the queue
// or shows a fault (platform/windows/job_state.h), or `timeout_ms` passes:
// a job still in the queue then is a time-out. LPT1_TIMEOUT=0 looks once,
// and leaves a job that is only under way to the spooler. The break key
// and the console's close end the wait at once and leave the job to the
// spooler too. Returns the BIOS printer status, with the line for
// standard error noted (platform/windows/port_notes.h).
uint8_t job_follow(int timeout_ms);

constexpr int kJobLookIntervalMs = 100;
