// DOS and the processor's handlers on Windows. This is the one place that
// takes the console and its control events over and gives them back.
#include "platform/system.h"

#include "platform/host/exit_status.h"
#include "platform/windows/close_wait.h"
#include "platform/windows/console.h"
#include "platform/windows/control.h"
#include "platform/windows/diagnostics.h"
#include "platform/windows/display.h"
#include "platform/windows/events.h"
#include "platform/windows/faults.h"
#include "platform/windows/port.h"
#include "platform/windows/wait.h"

namespace {

// Any version passes the check; this is what the host reports.
constexpr DosVersion kHostVersion = {5, 0};

enum class CloseWaitAllowed : uint8_t { yes, no };

// 1. the console's cursor to a fresh line below everything shown, while
//    the output mode still processes line feeds;
// 2. in a console that closes with the program, the port's lines and a
//    key waited for, so that all of it can be read
//    (platform/windows/close_prompt.h), while the keyboard mode and the
//    control handler are still there;
// 3. the console's modes and cursor as found;
// 4. the control handler and the fault handlers.
void give_back(CloseWaitAllowed close_wait = CloseWaitAllowed::yes) {
    display_finish();
    if (close_wait == CloseWaitAllowed::yes && close_wait_due()) {
        port_report();
        close_wait_for_key();
    }
    console_restore();
    control_remove();
    faults_remove();
}

// Without its keyboard mode the console would hold every key until a line
// end and echo it: the run ends before anything is drawn or sent, as a
// failed start-up check does, with a line that says why.
[[noreturn]] void fail_without_keyboard_mode(DWORD error) {
    give_back(CloseWaitAllowed::no);
    TextOutput line;
    diagnostics_line_begin(line);
    text_output_put(line, "the console cannot be put into its keyboard mode: ");
    diagnostics_put_system_message(line, error);
    diagnostics_line_end(line);
    ExitProcess(kExitNoKeyboardMode);
}

// A crash: the console as at every end, before the process goes.
void give_back_after_crash() {
    display_finish();
    console_restore();
}

}  // namespace

DosVersion dos_get_version() { return kHostVersion; }

// Everything the programs need beyond their code (the text memory model,
// the string storage) is static data, there as soon as the process runs.
bool dos_memory_sufficient() { return true; }

// The value in UTF-8, cut to fit as on the POSIX host: bytes, not
// characters.
bool dos_environment_lookup(const char* name, char* value, uint16_t capacity) {
    return diagnostics_environment(name, value, capacity);
}

// The keyboard hook is the console's keyboard mode with the control handler
// for the break key; a vectored exception handler stands for the division
// vector, and a crash gives the console back before the process ends.
// There is no INTO on this processor, and no critical error.
void dos_handlers_install(FaultHandler on_fault, EndHandler on_end) {
    events_install(on_end, wait_wake);
    control_install();
    faults_install(on_fault, give_back_after_crash);
    DWORD error = 0;
    if (!console_enter_keyboard_mode(&error)) fail_without_keyboard_mode(error);
}

void dos_handlers_restore() { give_back(); }

// 1. the console given back, whatever path led here;
// 2. an end by a control event that came while bytes went to the printer
//    and was kept back until now, in the exit status;
// 3. what there is to say about the printer port, on standard error
//    (said already when a key was waited for);
// 4. the end of the process.
void dos_exit(uint8_t status) {
    give_back();
    if (status == 0) status = events_end_status();
    port_report();
    ExitProcess(status);
}
