#include "platform/windows/control.h"

#include "platform/windows/events.h"

#include <windows.h>

static_assert(kConsoleCtrlC == CTRL_C_EVENT, "the event numbers are the console's");
static_assert(kConsoleCtrlBreak == CTRL_BREAK_EVENT, "the event numbers are the console's");
static_assert(kConsoleClose == CTRL_CLOSE_EVENT, "the event numbers are the console's");
static_assert(kConsoleLogoff == CTRL_LOGOFF_EVENT, "the event numbers are the console's");
static_assert(kConsoleShutdown == CTRL_SHUTDOWN_EVENT, "the event numbers are the console's");

namespace {

bool installed = false;

// The system ends the process as soon as the handler of an end returns, so
// it never does: the program's own thread, woken by the note, makes the
// normal end, and ExitProcess ends this thread with the rest.
BOOL WINAPI on_control_event(DWORD event) {
    bool ours = events_note_console_event(event);
    if (console_event_reaction(event) == ConsoleEventReaction::end) {
        for (;;) Sleep(INFINITE);
    }
    return ours ? TRUE : FALSE;
}

}  // namespace

void control_install() {
    if (installed) return;
    installed = SetConsoleCtrlHandler(on_control_event, TRUE) != 0;
}

// With an end noted, the handler's thread is blocked inside it, and the
// process is about to end anyway: the handler stays.
void control_remove() {
    if (!installed || events_end_pending()) return;
    SetConsoleCtrlHandler(on_control_event, FALSE);
    installed = false;
}
