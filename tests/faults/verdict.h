// What a run with an injected fault must do, whatever the fault: end by
// itself, never by a signal, report success only when the printer got the
// whole stream (never when the spooler command failed), say why when it
// fails, and give the terminal back in the modes it found. A fault that
// only asks for the call again (EINTR, EAGAIN on a read or write) must
// change nothing at all: the run ends as the run without a fault does.
#pragma once

#include "fault_cases.h"
#include "strace_log.h"
#include "traced_run.h"

#include <string>

// What went wrong, in a few words ("did not end within 30 s"; problems
// joined by "; "); empty when the run was sound. `failed` is the call the
// fault was injected into; `sound` is the run without a fault.
std::string run_problem(const RunOutcome& outcome, const RunOutcome& sound, const ProgramUnderTest& program,
                        const Target& target, Fault fault, const TracedCall& failed);

// What went wrong in the run without a fault; empty when nothing did.
std::string sound_run_problem(const RunOutcome& outcome, const ProgramUnderTest& program, const Target& target);
