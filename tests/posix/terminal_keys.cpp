/*
 * Turns answer rules into the bytes a terminal sends for their keys and plays them into a running
 * session. Rules are first filtered down to those whose keys all have bytes and whose Esc steps
 * can be seen to take effect. Playing a rule then alternates typing a step with waiting for the
 * question's row to show that step's echo, so the screen paces the input. A failed wait comes back
 * as text describing what was shown; an empty string means success.
 */
#include "tests/posix/terminal_keys.h"

#include <algorithm>

namespace {

// The glyphs of the code page 437 characters the rules type above 7Fh.
std::optional<std::string> utf8_of(uint8_t character) {
    switch (character) {
    case 0x80: return "\xc3\x87";  // C-cedilla
    case 0x82: return "\xc3\xa9";  // e-acute
    case 0xFF: return "\xc2\xa0";  // no-break space
    default: return std::nullopt;
    }
}

// True when every step that types Esc changes what the row shows: only
// then can the next step wait until the terminal's Esc has been taken.
bool esc_steps_change_the_echo(const AnswerRule& rule) {
    // Starts empty, as the answer is before any key, so an Esc in the first step that leaves the
    // answer empty rejects the rule. With echoes "ab" then "", an Esc in the second step passes.
    std::string echo;
    for (const AnswerStep& step : rule.steps) {
        auto is_esc = [](Key key) { return key.name == KeyName::escape; };
        bool esc = std::any_of(step.keys.begin(), step.keys.end(), is_esc);
        if (esc && step.echo == echo) return false;
        echo = step.echo;
    }
    return true;
}

}  // namespace

std::optional<std::string> terminal_bytes(Key key) {
    switch (key.name) {
    case KeyName::character:
        if (key.character >= 0x80) return utf8_of(key.character);
        return std::string(1, static_cast<char>(key.character));
    case KeyName::enter: return "\r";
    case KeyName::backspace: return "\x7f";
    case KeyName::ctrl_h: return "\b";
    // No bytes stand for this key, so a rule that uses it is dropped by terminal_rules.
    case KeyName::ctrl_backspace: return std::nullopt;
    case KeyName::escape: return "\x1b";
    case KeyName::tab: return "\t";
    case KeyName::ctrl_c: return "\x03";
    case KeyName::ctrl_q: return "\x11";
    case KeyName::ctrl_s: return "\x13";
    case KeyName::ctrl_z: return "\x1a";
    case KeyName::left_arrow: return "\x1b[D";
    case KeyName::right_arrow: return "\x1b[C";
    case KeyName::up_arrow: return "\x1b[A";
    case KeyName::down_arrow: return "\x1b[B";
    case KeyName::home: return "\x1b[H";
    case KeyName::delete_key: return "\x1b[3~";
    case KeyName::f1: return "\x1bOP";
    case KeyName::f5: return "\x1b[15~";
    }
    return std::nullopt;
}

// One key without bytes voids the whole rule instead of being skipped, since the later echoes
// would no longer match what was typed.
std::optional<std::vector<std::vector<std::string>>> terminal_steps(const AnswerRule& rule) {
    std::vector<std::vector<std::string>> steps;
    for (const AnswerStep& step : rule.steps) {
        std::vector<std::string> keys;
        for (Key key : step.keys) {
            std::optional<std::string> bytes = terminal_bytes(key);
            if (!bytes) return std::nullopt;
            keys.push_back(*bytes);
        }
        steps.push_back(keys);
    }
    return steps;
}

std::vector<AnswerRule> terminal_rules(const std::vector<KeyName>& left_out) {
    std::vector<AnswerRule> rules;
    for (const AnswerRule& rule : answer_rules()) {
        Keys keys = all_keys(rule);
        bool kept = std::none_of(keys.begin(), keys.end(), [&](Key key) {
            return std::find(left_out.begin(), left_out.end(), key.name) != left_out.end();
        });
        if (kept && esc_steps_change_the_echo(rule) && terminal_steps(rule)) rules.push_back(rule);
    }
    return rules;
}

// The rule must be one that terminal_steps can translate, as those from terminal_rules are: its
// result is dereferenced unchecked.
std::string answer_as_rule_says(PtySession& session, const AnswerRule& rule, Writes writes) {
    constexpr int kFirstRow = 4;
    constexpr int kSecondRow = 6;
    auto row_shows = [&](int row, const std::string& text) {
        return session.wait_until([&] { return session.screen().row(row) == text; });
    };
    if (!row_shows(kFirstRow, kFirstQuestion)) return "no first question: " + session.screen().text();
    std::vector<std::vector<std::string>> steps = *terminal_steps(rule);
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string step;
        for (const std::string& key : steps[i]) {
            if (writes == Writes::one_a_key) session.type(key);
            step += key;
        }
        if (writes == Writes::one_a_step) session.type(step);
        // Waiting here keeps a lone Esc from running into the next step's bytes, where Esc then
        // "[D" would read as a left arrow.
        if (!row_shows(kFirstRow, answer_row(kFirstQuestion, rule.steps[i].echo))) {
            return "after step " + std::to_string(i + 1) + " row 4 shows: " + session.screen().row(kFirstRow);
        }
    }
    session.type(*terminal_bytes(kEnter));
    // Only a yes leads to the second question, which is then answered with Enter alone.
    if (rule.answer != Answer::yes) return "";
    if (!row_shows(kSecondRow, kSecondQuestion)) return "no second question: " + session.screen().text();
    session.type(*terminal_bytes(kEnter));
    return "";
}
