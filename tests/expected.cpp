#include "tests/expected.h"

#include <cstdio>
#include <ostream>

namespace {

std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Reads `literal` at `at`; moves past it when it is there.
bool read_literal(const std::string& text, size_t& at, const std::string& literal) {
    if (text.compare(at, literal.size(), literal) != 0) return false;
    at += literal.size();
    return true;
}

// Reads a number field as the report writes it: a blank for the sign, the
// digits, then a blank (the last one may have been cut with the row's
// trailing blanks).
bool read_number_field(const std::string& text, size_t& at, int& value) {
    if (!read_literal(text, at, " ")) return false;
    size_t digits = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 5) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    if (at == digits) return false;
    return read_literal(text, at, " ") || at == text.size();
}

}  // namespace

std::string screen_text(const std::vector<std::string>& rows) {
    std::vector<std::string> kept;
    for (const std::string& row : rows) kept.push_back(without_trailing_blanks(row));
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    std::string text;
    for (size_t i = 0; i < kept.size(); ++i) text += (i ? "\n" : "") + kept[i];
    return text;
}

std::string answer_row(const std::string& question, const std::string& typed) {
    return without_trailing_blanks(question + " " + typed);
}

std::string setter_screen(const std::string& first_typed) {
    return screen_text({kSetterBanner, "", "", answer_row(kFirstQuestion, first_typed)});
}

std::string setter_screen(const std::string& first_typed, const std::string& second_typed) {
    return screen_text({kSetterBanner, "", "", answer_row(kFirstQuestion, first_typed), "",
                        answer_row(kSecondQuestion, second_typed)});
}

std::string reset_screen() { return screen_text({kResetBanner, "", "", kConfirmation}); }

std::string reset_screen_failed_at_the_end() {
    return screen_text({kResetBanner, "", "", kConfirmation, "", "Error 57  at pgm-ctr: 32"});
}

std::string setter_stream(Answer first, Answer second) {
    if (first != Answer::yes) return kResetStream;
    return second == Answer::yes ? kCondensedCompactStream : kCompactStream;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

std::string hex(const std::string& bytes) { return hex(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

Keys characters(const std::string& text) {
    Keys keys;
    for (unsigned char c : text) keys.push_back(Key{KeyName::character, c});
    return keys;
}

Keys operator+(Keys keys, const Keys& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

Keys operator+(Keys keys, Key key) {
    keys.push_back(key);
    return keys;
}

// The last rule's characters are code page 437's C-cedilla, e-acute and
// no-break space: characters a PC keyboard types that the line editor does
// not take.
const std::vector<AnswerRule>& answer_rules() {
    static const std::vector<AnswerRule> rules = {
        // The answer item and the yes test.
        {"y", {{characters("y"), "y"}}, "y", Answer::yes},
        {"Y", {{characters("Y"), "Y"}}, "Y", Answer::yes},
        {"leading_spaces", {{characters("  Y"), "  Y"}}, "Y", Answer::yes},
        {"trailing_space", {{characters("Y "), "Y"}}, "Y ", Answer::not_yes},
        {"rest_after_comma", {{characters("Y,N"), "Y,N"}}, "Y", Answer::yes},
        {"space_before_comma", {{characters("Y ,N"), "Y ,N"}}, "Y ", Answer::not_yes},
        {"empty_first_item", {{characters(",Y"), ",Y"}}, "", Answer::not_yes},
        {"quoted", {{characters("\"y\""), "\"y\""}}, "y", Answer::yes},
        {"quote_not_closed", {{characters("\"y"), "\"y"}}, "y", Answer::yes},
        {"quoted_spaces_kept", {{characters("\" y\""), "\" y\""}}, " y", Answer::not_yes},
        {"comma_inside_quotes", {{characters("\"Y,N\""), "\"Y,N\""}}, "Y,N", Answer::not_yes},
        {"spaces_around_quoted_item", {{characters("  \"y\"  ,n"), "  \"y\"  ,n"}}, "y", Answer::yes},
        {"quote_inside_item", {{characters("Y\""), "Y\""}}, "Y\"", Answer::not_yes},
        {"yes_word", {{characters("yes"), "yes"}}, "yes", Answer::not_yes},
        {"capitalised_word", {{characters("Yes"), "Yes"}}, "Yes", Answer::not_yes},
        {"shouted_word", {{characters("YES"), "YES"}}, "YES", Answer::not_yes},
        {"other_letter", {{characters("n"), "n"}}, "n", Answer::not_yes},
        {"enter_alone", {}, "", Answer::not_yes},
        {"spaces_alone", {{characters("   "), ""}}, "", Answer::not_yes},
        // The edit keys.
        {"backspace_erases", {{characters("n") + kBackspace, ""}, {characters("y"), "y"}}, "y", Answer::yes},
        {"ctrl_h_erases", {{characters("n") + kCtrlH, ""}, {characters("y"), "y"}}, "y", Answer::yes},
        {"left_arrow_erases", {{characters("n") + kLeftArrow, ""}, {characters("y"), "y"}}, "y", Answer::yes},
        {"esc_erases_the_line", {{characters("nnn"), "nnn"}, {{kEscape}, ""}, {characters("y"), "y"}}, "y",
         Answer::yes},
        {"erase_keys_on_an_empty_line", {{{kBackspace, kLeftArrow, kCtrlH}, ""}, {characters("n"), "n"}}, "n",
         Answer::not_yes},
        {"esc_on_an_empty_line", {{{kEscape}, ""}, {characters("n"), "n"}}, "n", Answer::not_yes},
        // Keys the line editor ignores.
        {"ctrl_c_is_ignored", {{{kCtrlC}, ""}, {characters("y"), "y"}}, "y", Answer::yes},
        {"control_keys_are_ignored", {{Keys{kTab, kCtrlZ, kCtrlS, kCtrlQ} + characters("y"), "y"}}, "y",
         Answer::yes},
        {"ctrl_backspace_is_ignored", {{Keys{kCtrlBackspace} + characters("y"), "y"}}, "y", Answer::yes},
        {"editing_and_function_keys_are_ignored",
         {{Keys{kRightArrow, kUpArrow, kDownArrow, kHome, kDelete, kF1, kF5} + characters("y"), "y"}}, "y",
         Answer::yes},
        {"characters_outside_ascii_are_ignored", {{characters("\x80\x82\xff" "y"), "y"}}, "y", Answer::yes},
    };
    return rules;
}

void PrintTo(const AnswerRule& rule, std::ostream* out) { *out << rule.name; }

std::string final_echo(const AnswerRule& rule) { return rule.steps.empty() ? "" : rule.steps.back().echo; }

Keys all_keys(const AnswerRule& rule) {
    Keys keys;
    for (const AnswerStep& step : rule.steps) keys = keys + step.keys;
    return keys;
}

std::optional<ErrorReport> parse_error_report(const std::string& row) {
    ErrorReport report{};
    size_t at = 0;
    if (!read_literal(row, at, "Error") || !read_number_field(row, at, report.error) ||
        !read_literal(row, at, " at pgm-ctr:") || !read_number_field(row, at, report.position) || at != row.size()) {
        return std::nullopt;
    }
    return report;
}
