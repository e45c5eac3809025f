// DOS and the processor's handlers on this host. This is the one place that
// takes the terminal and the signals over and gives them back.
#include "platform/system.h"

#include "platform/host/exit_status.h"
#include "platform/posix/diagnostics.h"
#include "platform/posix/display.h"
#include "platform/posix/port.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"
#include "platform/posix/unread_input.h"

#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

namespace {

// Any version passes the check; this is what the host reports.
constexpr DosVersion kHostVersion = {5, 0};

// What the programs need beyond their code: the text memory model, the
// string storage, the renderer's buffers and a stack. The stack limit also
// holds the arguments and environment, and reading a terminfo entry alone
// takes close to 100 KiB of stack.
constexpr rlim_t kDataNeeded = 1u << 20;
constexpr rlim_t kStackNeeded = 256u << 10;

bool limit_allows(int resource, rlim_t needed) {
    struct rlimit limit {};
    if (getrlimit(resource, &limit) != 0) return true;
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed;
}

// 1. what was read of standard input and not taken as keys, back to it;
// 2. the terminal's cursor to a fresh line below everything shown;
// 3. its modes as found;
// 4. the signals' actions as found.
void give_back() {
    key_source_give_back_unread();
    display_finish();
    terminal_restore_modes();
    signals_restore();
}

// 1. the cursor shown and the terminal's modes given back;
// 2. stopped, as SIGTSTP would;
// 3. after SIGCONT: keyboard mode again (the redraw follows). A terminal
//    that cannot have it again can give no key: the run ends as on a
//    hang-up.
void suspend() {
    display_release_cursor();
    terminal_restore_modes();
    signals_stop();
    ModesFailure failure{};
    if (!terminal_enter_keyboard_mode(&failure)) signals_note_hang_up();
}

// A shell may have put its own modes on the terminal meanwhile; one that
// cannot be given the keyboard mode again ends the run as on a hang-up.
void resume() {
    if (!terminal_renew_keyboard_mode()) signals_note_hang_up();
}

// Without its keyboard mode the terminal would hold every key until a line
// end that never comes: the run ends before anything is drawn or sent, as
// a failed start-up check does, with a line that says why.
[[noreturn]] void fail_without_keyboard_mode(ModesFailure failure) {
    give_back();
    DiagnosticLineRoom room;
    OutputBuffer line = diagnostics_start_named_line(room);
    output_append_text(line, failure.step == ModesStep::read ? "the terminal's modes cannot be read: "
                                                             : "the terminal cannot be put into its keyboard mode: ");
    output_append_text(line, strerror(failure.error));
    diagnostics_end_line(line);
    exit(kExitNoKeyboardMode);
}

// A terminal left in the program's keyboard mode echoes nothing typed at
// the shell: the user is told how to mend it.
void report_modes_not_given_back() {
    int error = terminal_restore_error();
    if (error == 0) return;
    DiagnosticLineRoom room;
    OutputBuffer line = diagnostics_start_named_line(room);
    output_append_text(line, "the terminal's modes could not be given back (");
    output_append_text(line, strerror(error));
    output_append_text(line, "): 'stty sane' mends them");
    diagnostics_end_line(line);
}

// In the handler of a crash: only async-signal-safe calls. A crash in the
// middle of a render waits for its end, where it can; the terminal's modes
// are given back with the fresh line, never before it.
bool give_back_after_crash(CrashWait wait) {
    if (!display_finish_after_crash(wait)) return false;
    terminal_restore_after_crash();
    return true;
}

// A break request that comes while the terminal takes no output.
bool break_while_output_waits = false;

// A write to a terminal that takes no output gives up once the run ends,
// and also while a crash waits for the render's end. Once the break key has
// come while a write waited, it gives up when the terminal has stalled (a
// stuck connection): the run ends at the next check point, and what the
// terminal has not taken by then, the fresh line at the end among it, is
// dropped; a terminal that is only slow still gets all of it.
OutputWait output_wait() {
    if (signals_end_pending() || signals_crash_held()) return OutputWait::give_up;
    if (signals_break_pending()) break_while_output_waits = true;
    return break_while_output_waits ? OutputWait::give_up_when_stalled : OutputWait::wait;
}

}  // namespace

DosVersion dos_get_version() { return kHostVersion; }

// The memory block's stand-in: the limits the process runs under.
bool dos_memory_sufficient() {
    return limit_allows(RLIMIT_DATA, kDataNeeded) && limit_allows(RLIMIT_AS, kDataNeeded) &&
           limit_allows(RLIMIT_STACK, kStackNeeded);
}

bool dos_environment_lookup(const char* name, char* value, uint16_t capacity) {
    const char* found = getenv(name);
    if (found == nullptr) return false;
    if (capacity == 0) return true;
    size_t length = strlen(found);
    if (length > capacity - 1u) length = capacity - 1u;
    memcpy(value, found, length);
    value[length] = '\0';
    return true;
}

// The keyboard hook is the terminal's keyboard mode with the break key, and
// the signal handlers stand for the break, fault and critical-error vectors.
void dos_handlers_install(FaultHandler on_fault, EndHandler on_end) {
    SignalReactions reactions{};
    reactions.fault = on_fault;
    reactions.end = on_end;
    reactions.suspend = suspend;
    reactions.resume = resume;
    reactions.redraw = display_redraw;
    reactions.crash = give_back_after_crash;
    signals_install(reactions);
    terminal_set_abandon_check(output_wait);
    ModesFailure failure{};
    if (!terminal_enter_keyboard_mode(&failure)) fail_without_keyboard_mode(failure);
}

void dos_handlers_restore() { give_back(); }

// 1. the terminal given back, whatever path led here;
// 2. with no terminal, a run that failed of itself (an error report, a
//    start-up check) says so on standard error; an end from outside has
//    nothing to report;
// 3. an end by a signal that came while bytes went to the printer and was
//    kept back until now, in the exit status;
// 4. on standard error, from the start of the fresh line the terminal's
//    cursor now stands on: whether the terminal's modes could not be given
//    back, and what there is to say about the printer port;
// 5. the end of the process.
void dos_exit(uint8_t status) {
    give_back();
    bool ended_from_outside = signals_end_pending() && status == signals_end_status();
    if (status != 0 && !ended_from_outside) display_last_line_to_standard_error();
    if (status == 0) status = signals_end_status();
    report_modes_not_given_back();
    port_report();
    exit(status);
}
