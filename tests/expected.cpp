#include "tests/expected.h"

#include <cstdio>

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

std::optional<ErrorReport> parse_error_report(const std::string& row) {
    ErrorReport report{};
    size_t at = 0;
    if (!read_literal(row, at, "Error") || !read_number_field(row, at, report.error) ||
        !read_literal(row, at, " at pgm-ctr:") || !read_number_field(row, at, report.position) || at != row.size()) {
        return std::nullopt;
    }
    return report;
}
