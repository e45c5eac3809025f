/*
 * Carries console control events from the handler's thread to the program's own by way of two
 * atomic flags. A note stores its flag first and wakes the wait second, so the woken thread finds
 * the flag set. The end flag stays set for the rest of the run, while the break flag is cleared by
 * the read that takes it. A printer sequence under way holds back the end but not the break.
 */
#include "platform/windows/events.h"

#include <atomic>

namespace {

std::atomic<bool> break_requested{false};
std::atomic<bool> end_noted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "flags set from the control thread must be lock-free");

EndHandler end_reaction = nullptr;
void (*wake_up)() = nullptr;
// Set before the reaction is called, so an events_service() reached from inside the reaction does
// not start the end again.
bool ending = false;
WholeSequences printer_run;

void wake() {
    if (wake_up != nullptr) wake_up();
}

}  // namespace

ConsoleEventReaction console_event_reaction(uint32_t event) {
    switch (event) {
    case kConsoleCtrlBreak: return ConsoleEventReaction::break_request;
    case kConsoleCtrlC: return ConsoleEventReaction::ignored;
    case kConsoleClose:
    case kConsoleLogoff:
    case kConsoleShutdown: return ConsoleEventReaction::end;
    default: return ConsoleEventReaction::not_ours;
    }
}

void events_install(EndHandler on_end, void (*given_wake)()) {
    end_reaction = on_end;
    wake_up = given_wake;
}

bool events_note_console_event(uint32_t event) {
    switch (console_event_reaction(event)) {
    case ConsoleEventReaction::break_request:
        break_requested.store(true);
        wake();
        return true;
    case ConsoleEventReaction::end:
        events_note_end();
        return true;
    case ConsoleEventReaction::ignored: return true;
    case ConsoleEventReaction::not_ours: return false;
    }
    return false;
}

void events_note_end() {
    end_noted.store(true);
    wake();
}

void events_service(Ends ends) {
    // Returning here loses nothing: end_noted stays set, and a later call with Ends::acted_on
    // finds it.
    if (ends != Ends::acted_on || !events_end_due() || end_reaction == nullptr) return;
    ending = true;
    end_reaction(kEndByConsoleEvent);
}

void events_note_sequence_boundary() { whole_sequences_note_boundary(printer_run); }

void events_note_byte_taken() { whole_sequences_note_byte_taken(printer_run); }

bool events_end_due() {
    return end_noted.load() && !ending && whole_sequences_allow_end(printer_run, Ends::acted_on);
}

bool events_end_pending() { return end_noted.load(); }

uint8_t events_end_status() { return end_noted.load() ? kEndByConsoleEvent : 0; }

// Reads and clears in one step, so a break noted meanwhile is not wiped out unseen; several before
// one take count as one.
bool events_break_take() { return break_requested.exchange(false); }

// The host build's copy of these units lets the tests start afresh.
#ifdef DORLPRINT_TEST_ACCESS
void events_reset() {
    break_requested.store(false);
    end_noted.store(false);
    end_reaction = nullptr;
    wake_up = nullptr;
    ending = false;
    printer_run = WholeSequences{};
}
#endif
