// The console's control events as events of ordinary code. The control
// handler runs on a thread of its own; it only notes what came and wakes
// the wait, and events_service(), called from the key wait and the printer
// wait on the program's own thread, hands each event on:
//
//   CTRL_BREAK_EVENT     the break request (Ctrl-Break, Ctrl-Pause), taken
//                        by events_break_take()
//   CTRL_C_EVENT         ignored: Ctrl-C is an ordinary key
//   CTRL_CLOSE_EVENT,    the end, as a hang-up: the run ends with 129 and
//   CTRL_LOGOFF_EVENT,   nothing more goes to the printer
//   CTRL_SHUTDOWN_EVENT
//
// The end waits while the printer holds part of a printer sequence
// (platform/host/whole_sequences.h): it is acted on once the sequence's last
// byte is taken, and at once anywhere else, also while the first byte of a
// sequence waits at a port that takes none.
//
// Pure code: it builds and is tested on every host.
#pragma once

#include "platform/host/whole_sequences.h"
#include "platform/system.h"

#include <stdint.h>

// The console control event numbers (wincon.h's CTRL_..._EVENT values).
enum ConsoleEvent : uint32_t {
    kConsoleCtrlC = 0,
    kConsoleCtrlBreak = 1,
    kConsoleClose = 2,
    kConsoleLogoff = 5,
    kConsoleShutdown = 6,
};

// What a control event does to the run.
enum class ConsoleEventReaction : uint8_t { break_request, end, ignored, not_ours };

// The reaction to `event`; not_ours for numbers this program has no use for,
// which go on to the next handler.
ConsoleEventReaction console_event_reaction(uint32_t event);

// The exit status of a run ended by a control event: that of a hang-up.
constexpr uint8_t kEndByConsoleEvent = 129;

// Installs the end reaction and the wake-up the notes call. Before it,
// events are noted but nothing is handed on.
void events_install(EndHandler on_end, void (*wake)());

// The control handler's whole job, on its thread: notes the reaction to
// `event` and wakes the wait. True when the event was ours (the handler
// returns TRUE), false when it goes on to the next handler.
bool events_note_console_event(uint32_t event);

// The console's input has gone away: from here on the run ends as on a
// close. Safe from any thread.
void events_note_end();

// Hands a noted end to the reaction, on the program's own thread, as `ends`
// allows (platform/host/whole_sequences.h); the reaction does not return.
void events_service(Ends ends);

// A printer sequence begins or ends; a byte of it has gone to the printer.
void events_note_sequence_boundary();
void events_note_byte_taken();

// True when a noted end would be handed on now at a point that says
// acted_on: one is noted, and the printer holds whole sequences.
bool events_end_due();

// True once an end has been noted.
bool events_end_pending();

// kEndByConsoleEvent once an end has been noted, else 0.
uint8_t events_end_status();

// Tests and clears the break request.
bool events_break_take();

#ifdef DORLPRINT_TEST_ACCESS
// Forgets what was installed and noted, as at program start, so that each
// test case starts afresh. Only the host build's copy of these units has it,
// which the tests alone link; the programs, made by the cross build, do not.
void events_reset();
#endif
