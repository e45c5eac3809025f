#include "platform/windows/faults.h"

#include <windows.h>

namespace {

constexpr ULONG kCalledFirst = 1;

FaultHandler fault_reaction = nullptr;
PVOID installed = nullptr;

// The reaction makes the normal end and does not return, so the faulting
// instruction is never run again. Every other exception goes on to the
// handlers after this one.
LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
    DWORD code = exception->ExceptionRecord->ExceptionCode;
    bool division = code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW;
    if (division && fault_reaction != nullptr) fault_reaction(Fault::division, 0);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void faults_install(FaultHandler on_fault) {
    fault_reaction = on_fault;
    if (installed == nullptr) installed = AddVectoredExceptionHandler(kCalledFirst, on_exception);
}

void faults_remove() {
    if (installed != nullptr) RemoveVectoredExceptionHandler(installed);
    installed = nullptr;
}
