// Which faults each system call of a run is given, one per run: every call
// that can fail fails with EIO; one that can wait, and so be interrupted by
// a signal, also with EINTR; a read or a write also with EAGAIN, as on a
// descriptor that another process made non-blocking.
#pragma once

#include "strace_log.h"

#include <vector>

enum class Fault { io_error, interrupted, try_again };

// The errno name, as strace's `error=` option takes it: "EIO".
const char* fault_errno_name(Fault fault);

struct FaultCase {
    TracedCall call;
    Fault fault;
};

// The cases of `calls`, in their order, each call's faults together.
std::vector<FaultCase> fault_cases(const std::vector<TracedCall>& calls);
