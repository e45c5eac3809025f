// The keys of the answer rules as a terminal sends them: xterm's bytes,
// characters in UTF-8. The pseudo-terminal suite and the wine suite type
// these, at the dorlprint a PtySession runs.
#pragma once

#include "tests/expected.h"
#include "tests/posix/pty_session.h"

#include <optional>
#include <string>
#include <vector>

// Nothing for a key without bytes of its own: Ctrl-Backspace sends what
// Backspace or Ctrl-H does, and a character of code page 437 above 7Fh is
// given only for the few the rules type.
std::optional<std::string> terminal_bytes(Key key);

// The bytes of each key of each step of `rule`; nothing when a key has
// none.
std::optional<std::vector<std::vector<std::string>>> terminal_steps(const AnswerRule& rule);

// The rules whose every key a terminal sends and whose Esc steps each
// change the echo (tests/expected.h), but those with a key of `left_out`.
std::vector<AnswerRule> terminal_rules(const std::vector<KeyName>& left_out = {});

// How a step goes to the terminal: in one write, or a write for each key.
enum class Writes : uint8_t { one_a_step, one_a_key };

// Answers the first question of the dorlprint in `session` as `rule` says:
// each step in `writes`, waited for until row 4 shows its echo, then Enter;
// after a yes answer the second question gets Enter alone. Returns what
// went wrong, or "" when every row showed.
std::string answer_as_rule_says(PtySession& session, const AnswerRule& rule, Writes writes);
