// When an end that comes from outside the run (a signal, a console event,
// the terminal going away) may be acted on: only where the printer holds
// whole printer sequences. The printer channel marks where each sequence
// begins and ends (platform/printer.h). Once the printer has taken the
// first byte of a sequence, an end is kept noted until its last byte has
// been taken, each byte waited for at most LPT1_TIMEOUT; before the first
// byte is taken, and after the last, an end is acted on at once. So an end
// never leaves the printer half a sequence, yet one that comes while the
// first byte waits at a printer that takes nothing ends the run at once.
// Only a printer that refuses a byte, or takes none for the whole time-out,
// keeps a part, and the run reports that error. Pure: each hosted platform
// keeps one of these beside its noted events, and so does the simulated PC.
#pragma once

#include <stdint.h>

// acted_on: a noted end is handed on now, where whole sequences allow it.
// deferred: kept noted whatever the printer holds (the caller has its own
// way of ending).
enum class Ends : uint8_t { acted_on, deferred };

struct WholeSequences {
    bool part_taken = false;  // the printer holds part of a sequence
};

// A sequence begins or ends: the printer holds whole sequences. A byte it
// has taken since is part of one.
inline void whole_sequences_note_boundary(WholeSequences& run) { run.part_taken = false; }
inline void whole_sequences_note_byte_taken(WholeSequences& run) { run.part_taken = true; }

// True when a noted end may be handed on at a point that says `ends`.
inline bool whole_sequences_allow_end(const WholeSequences& run, Ends ends) {
    return ends == Ends::acted_on && !run.part_taken;
}
