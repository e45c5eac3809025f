/*
 * Cuts a device ID into maker, model and command sets, then searches the command sets for an ESC/P
 * dialect. Nothing is copied: each part points into the caller's bytes, which must outlive it.
 */
#include "platform/host/device_id.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blanks alone give length 0 but a start that is not null, so an empty value still differs from an
// absent one.
IdText trimmed(const char* start, const char* end) {
    while (start < end && blank(*start)) ++start;
    while (end > start && blank(end[-1])) --end;
    return IdText{start, static_cast<size_t>(end - start)};
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `text` begins with `word` (upper case), letter case aside.
bool begins_with(IdText text, const char* word) {
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        // The length is tested first because the text has no terminating zero to stop at.
        if (i == text.length || upper(text.start[i]) != word[i]) return false;
    }
    return true;
}

bool is(IdText text, const char* word) {
    size_t length = 0;
    while (word[length] != '\0') ++length;
    return text.length == length && begins_with(text, word);
}

void keep_first(IdText* kept, IdText value) {
    // Only a null start counts as unset: after "MFG:;" the empty maker stays, and a later
    // MANUFACTURER is ignored.
    if (kept->start == nullptr) *kept = value;
}

}  // namespace

DeviceId device_id_parse(const char* id, size_t length) {
    DeviceId parts{{nullptr, 0}, {nullptr, 0}, {nullptr, 0}};
    const char* end = id + length;
    for (const char* pair = id; pair < end;) {
        const char* pair_end = pair;
        while (pair_end < end && *pair_end != ';') ++pair_end;
        // The first colon splits the pair, so later ones stay in the value; a pair without a colon
        // is skipped.
        const char* colon = pair;
        while (colon < pair_end && *colon != ':') ++colon;
        if (colon < pair_end) {
            IdText key = trimmed(pair, colon);
            IdText value = trimmed(colon + 1, pair_end);
            if (is(key, "MFG") || is(key, "MANUFACTURER")) keep_first(&parts.maker, value);
            if (is(key, "MDL") || is(key, "MODEL")) keep_first(&parts.model, value);
            if (is(key, "CMD") || is(key, "COMMAND SET")) keep_first(&parts.command_sets, value);
        }
        pair = pair_end + 1;
    }
    return parts;
}

EscpDialect device_id_escp(IdText command_sets) {
    if (command_sets.start == nullptr) return EscpDialect::absent;
    const char* end = command_sets.start + command_sets.length;
    for (const char* set = command_sets.start; set < end;) {
        const char* set_end = set;
        while (set_end < end && *set_end != ',') ++set_end;
        IdText name = trimmed(set, set_end);
        // In "BDC, esc/p2" the second name is trimmed to "esc/p2" and matches by its first five
        // characters.
        if (begins_with(name, "ESC/P") || begins_with(name, "ESCP")) return EscpDialect::present;
        set = set_end + 1;
    }
    return EscpDialect::absent;
}
