#include "platform/windows/faults.h"

#include <windows.h>

namespace {

constexpr ULONG kCalledFirst = 1;

FaultHandler fault_reaction = nullptr;
void (*crash_reaction)() = nullptr;
PVOID installed = nullptr;
bool filter_installed = false;
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

// The reaction makes the normal end and does not return, so the faulting
// instruction is never run again. Every other exception goes on to the
// handlers after this one.
LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
    DWORD code = exception->ExceptionRecord->ExceptionCode;
    bool division = code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW;
    if (division && fault_reaction != nullptr) fault_reaction(Fault::division, 0);
    return EXCEPTION_CONTINUE_SEARCH;
}

// A fault nobody handled: the console is given back, then the filter that
// was there before (a debugger's, the system's error report) decides.
LONG WINAPI on_unhandled(EXCEPTION_POINTERS* exception) {
    if (crash_reaction != nullptr) crash_reaction();
    if (previous_filter != nullptr) return previous_filter(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void faults_install(FaultHandler on_fault, void (*on_crash)()) {
    fault_reaction = on_fault;
    crash_reaction = on_crash;
    if (installed == nullptr) installed = AddVectoredExceptionHandler(kCalledFirst, on_exception);
    if (!filter_installed) {
        previous_filter = SetUnhandledExceptionFilter(on_unhandled);
        filter_installed = true;
    }
}

void faults_remove() {
    if (installed != nullptr) RemoveVectoredExceptionHandler(installed);
    installed = nullptr;
    if (filter_installed) SetUnhandledExceptionFilter(previous_filter);
    filter_installed = false;
}
