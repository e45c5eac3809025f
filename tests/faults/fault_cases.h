// Which faults each system call of a run is given, one per run: every call
// that can fail fails with EIO; one that can wait, and so be interrupted by
// a signal, also with EINTR; a read or a write also with EAGAIN, as on a
// descriptor that another process made non-blocking. A call that makes a
// process also fails with EAGAIN, as at the limit of processes: a failure
// the run must report, where the others only ask for the call again.
#pragma once

#include "strace_log.h"

#include <vector>

enum class Fault { io_error, interrupted, try_again, process_limit };

// EINTR and EAGAIN on a read or write only ask for the call again: the run
// must end as it does without a fault.
bool fault_asks_again(Fault fault);

// The errno name, as strace's `error=` option takes it: "EIO".
const char* fault_errno_name(Fault fault);

struct FaultCase {
    TracedCall call;
    Fault fault;
};

// The cases of `calls`, in their order, each call's faults together.
std::vector<FaultCase> fault_cases(const std::vector<TracedCall>& calls);
