// When an end that comes from outside the run (a signal, a console event)
// may be acted on. The bytes given to the printer since the last key wait
// make whole sequences, so an end waits while such a run of bytes goes out,
// and the printer never keeps half a sequence. Pure: each hosted platform
// keeps one of these beside its noted events.
#pragma once

#include <stdint.h>

// acted_on: a noted end is handed on now. between_sequences: handed on only
// when no byte has gone to the printer since the last key wait. deferred:
// kept noted.
enum class Ends : uint8_t { acted_on, between_sequences, deferred };

struct WholeSequences {
    bool bytes_sent = false;  // since the last key wait
};

// A byte has gone to the printer; the program waits for a key, which ends a
// run of bytes.
inline void whole_sequences_note_byte_sent(WholeSequences& run) { run.bytes_sent = true; }
inline void whole_sequences_note_key_wait(WholeSequences& run) { run.bytes_sent = false; }

// True when a noted end may be handed on at a point that says `ends`.
inline bool whole_sequences_allow_end(const WholeSequences& run, Ends ends) {
    return ends == Ends::acted_on || (ends == Ends::between_sequences && !run.bytes_sent);
}
