/*
 * Builds the expected screens, printer streams and case tables that test suites compare their own
 * results with. Screens pass through screen_text(), so an expected screen and one read back can be
 * compared as plain strings; printer bytes are likewise compared as the text hex() gives. The
 * answer, file and timeout tables are function-local statics, built on the first call and returned
 * by reference. Apart from those tables no state is kept, so the functions can be called in any
 * order.
 */
#include "tests/expected.h"

#include <signal.h>

#include <cstdio>
#include <ostream>

namespace {

// Takes its argument by value and shortens that copy, so callers' rows stay as they were. Only the
// blank character is cut: a tab or line end at the end of a row stays and shows up as a
// difference.
std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Reads `literal` at `at`; moves past it when it is there.
bool read_literal(const std::string& text, size_t& at, const std::string& literal) {
    // `at` never passes text.size(), because it moves only over characters that matched; compare()
    // would throw std::out_of_range beyond the end. Close to the end it compares the shorter
    // remainder, which then differs from the literal.
    if (text.compare(at, literal.size(), literal) != 0) return false;
    at += literal.size();
    return true;
}

// Reads a number field as the report writes it: a blank for the sign, the
// digits, then a blank (the last one may have been cut with the row's
// trailing blanks).
bool read_number_field(const std::string& text, size_t& at, int& value) {
    // On failure `at` and `value` may already have changed, so a caller has to give up the whole
    // row and not try another reading from there.
    if (!read_literal(text, at, " ")) return false;
    size_t digits = at;
    value = 0;
    // Five digits at most keep the value within int. A sixth digit is left unread, and the closing
    // test then fails because it finds neither a blank nor the end of the row.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 5) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    // A field of blanks without a digit is refused here, not read as 0.
    if (at == digits) return false;
    return read_literal(text, at, " ") || at == text.size();
}

}  // namespace

// Trims each row before dropping empty rows, since a row of nothing but blanks counts as empty
// only once it is trimmed. Empty rows at the top or in the middle stay, as they are part of the
// layout: {"A ", "", "B", "  "} gives "A\n\nB". No rows, or only blank ones, give an empty string.
std::string screen_text(const std::vector<std::string>& rows) {
    std::vector<std::string> kept;
    for (const std::string& row : rows) kept.push_back(without_trailing_blanks(row));
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    std::string text;
    for (size_t i = 0; i < kept.size(); ++i) text += (i ? "\n" : "") + kept[i];
    return text;
}

// With nothing typed, the blank after the question is cut as well, so the row ends at the question
// mark, just as a trimmed screen row does.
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
    // The two blanks after 57 matter: one closes the number field and the other begins " at
    // pgm-ctr:", which is how parse_error_report() splits the row.
    return screen_text({kResetBanner, "", "", kConfirmation, "", "Error 57  at pgm-ctr: 32"});
}

// `second` is ignored unless `first` is yes, so either value may be passed for a question that was
// not asked.
std::string setter_stream(Answer first, Answer second) {
    if (first != Answer::yes) return kResetStream;
    return second == Answer::yes ? kCondensedCompactStream : kCompactStream;
}

namespace {

// Each byte takes two digits plus a separating blank, and the last one lacks the blank, hence the
// added 1: "1B 40" has 5 characters, and (5 + 1) / 3 is 2. An empty string gives 0. The text must
// be in the form hex() writes, with single blanks.
int byte_count(const std::string& hex_bytes) { return static_cast<int>(hex_bytes.size() + 1) / 3; }

}  // namespace

const char* end_kind_name(EndKind kind) {
    switch (kind) {
    case EndKind::break_key: return "BreakKey";
    case EndKind::sigterm: return "Sigterm";
    case EndKind::sighup: return "Sighup";
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new EndKind is not handled.
    return "";
}

int end_kind_status(EndKind kind) {
    switch (kind) {
    case EndKind::break_key: return 0;
    // A shell reports a process killed by a signal in this form, so SIGTERM (15) gives 143 and
    // SIGHUP (1) gives 129.
    case EndKind::sigterm: return 128 + SIGTERM;
    case EndKind::sighup: return 128 + SIGHUP;
    }
    // No process can end with -1, so an unhandled kind cannot match a real exit status.
    return -1;
}

// Walks the sequences with `start` as the number of the current one's first byte and `before` as
// all that precedes it. For kCompactSequences, byte 3 is the first of the second sequence: a
// signal there leaves "1B 40", while the break key leaves the whole stream. At byte 4 both leave
// the whole stream.
std::string stream_after_end(const std::vector<std::string>& sequences, int byte, EndKind kind) {
    std::string before;
    int start = 1;
    for (const std::string& sequence : sequences) {
        std::string through = before.empty() ? sequence : before + " " + sequence;
        if (byte < start + byte_count(sequence)) {
            return kind != EndKind::break_key && byte == start ? before : through;
        }
        before = through;
        start += byte_count(sequence);
    }
    // The byte lies past the last sequence, so nothing was waiting and the whole stream has been
    // printed.
    return before;
}

// The total is also the highest byte number for which stream_after_end() finds a waiting sequence:
// 2 + 6 = 8 for kCompactSequences.
int sequences_bytes(const std::vector<std::string>& sequences) {
    int bytes = 0;
    for (const std::string& sequence : sequences) bytes += byte_count(sequence);
    return bytes;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        // Two digits and the terminating NUL fit, as a uint8_t never needs more than two
        // hexadecimal digits.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += digits;
    }
    return text;
}

// Converting each char to uint8_t keeps high bytes in range where char is signed: '\xff' becomes
// FF and not a sign-extended number.
std::string hex(const std::string& bytes) { return hex(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

Keys characters(const std::string& text) {
    Keys keys;
    // The unsigned loop variable keeps codes from 80h up positive and lets the braces initialise a
    // uint8_t without narrowing. Bytes are taken one by one as code page 437, with no UTF-8
    // decoding.
    for (unsigned char c : text) keys.push_back(Key{KeyName::character, c});
    return keys;
}

// The left side is a copy, so adding to a shared constant or a rule's keys leaves the original
// alone, and `keys + keys` does not insert from the vector being grown.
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
    // Each entry gives the name, the steps, the item and the answer. Echo and item can differ: "Y
    // " echoes as "Y" because rows are trimmed, yet its item keeps the blank and is therefore not
    // a yes.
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

// GoogleTest finds this overload through the argument's type, so it has to stay in the namespace
// of AnswerRule; without it a failure would print the object in a generic form.
void PrintTo(const AnswerRule& rule, std::ostream* out) { *out << rule.name; }

// A rule without steps, such as enter_alone, echoes nothing, and back() on its empty vector would
// be undefined.
std::string final_echo(const AnswerRule& rule) { return rule.steps.empty() ? "" : rule.steps.back().echo; }

Keys all_keys(const AnswerRule& rule) {
    Keys keys;
    for (const AnswerStep& step : rule.steps) keys = keys + step.keys;
    return keys;
}

void PrintTo(const AnswerFile& file, std::ostream* out) { *out << file.name; }

// The stream tells which questions appeared: a bare reset means the first answer was not yes, so
// second_echo is ignored. For "y\n" the second echo is empty, but the second question's row is
// still part of the screen.
std::string answer_file_screen(const AnswerFile& file) {
    if (file.stream == kResetStream) return setter_screen(file.first_echo);
    return setter_screen(file.first_echo, file.second_echo);
}

// The reads share `at` and must run from left to right, which || guarantees; the last test refuses
// anything left over. "Error 57  at pgm-ctr: 32" gives error 57 and position 32.
std::optional<ErrorReport> parse_error_report(const std::string& row) {
    ErrorReport report{};
    size_t at = 0;
    if (!read_literal(row, at, "Error") || !read_number_field(row, at, report.error) ||
        !read_literal(row, at, " at pgm-ctr:") || !read_number_field(row, at, report.position) || at != row.size()) {
        return std::nullopt;
    }
    return report;
}

namespace {

enum class Endian : uint8_t { little, big };

// `text` (ASCII) as UTF-16 with its byte order mark.
std::string utf16(const std::string& text, Endian endian) {
    // The zero half of each unit is added by hand, which is right only for ASCII: "y" becomes FF
    // FE 79 00 in little endian and FE FF 00 79 in big endian.
    std::string bytes = endian == Endian::little ? "\xff\xfe" : "\xfe\xff";
    for (char c : text) bytes += endian == Endian::little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

}  // namespace

// The first four are what a user meets first: ESC then an answer, a
// terminal's Up key written into a file, ESC after typed text, and the
// file PowerShell 5.1's `>` writes.
const std::vector<AnswerFile>& answer_files() {
    // Each entry gives the bytes, both echoes and the stream. In lf_cr_is_two_line_ends the CR
    // after the LF ends an empty second line, so the second answer is not yes and the stream is
    // the compact one. Bytes that contain a NUL need the explicit length, as a plain literal would
    // stop there.
    static const std::vector<AnswerFile> files = {
        {"esc_then_yes", "\x1by\ny\n", "y", "y", kCondensedCompactStream},
        {"esc_bracket_is_text_not_a_key", "\x1b[Ay\ny\n", "[Ay", "", kResetStream},
        {"esc_erases_the_text_before_it", "abc\x1by\nn\n", "y", "n", kCompactStream},
        {"utf16_little_endian_crlf", utf16("y\r\ny\r\n", Endian::little), "y", "y", kCondensedCompactStream},
        // The line ends.
        {"lf_lines", "y\ny\n", "y", "y", kCondensedCompactStream},
        {"crlf_lines", "y\r\ny\r\n", "y", "y", kCondensedCompactStream},
        {"cr_lines", "y\ry\r", "y", "y", kCondensedCompactStream},
        {"lf_cr_is_two_line_ends", "y\n\ry\n", "y", "", kCompactStream},
        {"cr_cr_lf_is_two_line_ends", "y\r\r\ny\n", "y", "", kCompactStream},
        {"last_line_without_its_end", "y\ny", "y", "y", kCondensedCompactStream},
        {"end_of_input_answers_the_second_question", "y\n", "y", "", kCompactStream},
        {"end_of_input_ends_the_line_and_answers_the_rest", "y", "y", "", kCompactStream},
        {"empty_file", "", "", "", kResetStream},
        // The encodings.
        {"utf16_big_endian", utf16("y\ny\n", Endian::big), "y", "y", kCondensedCompactStream},
        {"utf16_erase_keys", utf16("n\by\r\nabc\x1by\r\n", Endian::little), "y", "y", kCondensedCompactStream},
        {"utf8_mark_skipped", "\xef\xbb\xbfy\ny\n", "y", "y", kCondensedCompactStream},
        {"utf16_mark_only_at_the_start", "y\n\xff\xfey\n", "y", "y", kCondensedCompactStream},
        // What is no character, or no key the line editor takes.
        {"bytes_of_no_character_ignored", "\x80\xff" "y\n\xc3y\n", "y", "y", kCondensedCompactStream},
        {"character_outside_code_page_437_ignored", "y\xe2\x82\xac\ny\n", "y", "y", kCondensedCompactStream},
        {"erase_bytes", "n\x7fy\nn\by\n", "y", "y", kCondensedCompactStream},
        {"control_codes_ignored", std::string("\t\x01y\0\ny\n", 7), "y", "y", kCondensedCompactStream},
        {"ctrl_z_after_the_last_line", "y\r\n\x1a", "y", "", kCompactStream},
        // Ctrl-Z ends the answers, as the end of the input does.
        {"ctrl_z_first", "\x1ay\ny\n", "", "", kResetStream},
        {"ctrl_z_ends_a_line", "y\x1a\ny\n", "y", "", kCompactStream},
    };
    return files;
}

const std::vector<TimeoutCase>& timeout_cases() {
    // An absent setting means the variable is unset, while "" means set but empty; both give
    // 20000. An absent result means refused, which differs from an accepted 0. Digits below a
    // millisecond are cut and not rounded: 1.23456789 gives 1234. The limit of a day, 86400000 ms,
    // fits in a 32-bit int.
    static const std::vector<TimeoutCase> cases = {
        {"unset", std::nullopt, 20000},
        {"empty", "", 20000},
        {"blanks_alone", " \t", 20000},
        {"whole_seconds", "2", 2000},
        {"zero", "0", 0},
        {"fraction", "0.5", 500},
        {"fraction_without_whole", ".5", 500},
        {"point_without_fraction", "1.", 1000},
        {"blanks_around", " 0.5 ", 500},
        {"tabs_around", "\t3\t", 3000},
        {"leading_zeros", "0007", 7000},
        {"a_day", "86400", 86400000},
        {"a_day_and_zeros", "86400.000", 86400000},
        {"below_a_millisecond", "0.0004", 0},
        {"more_digits_than_milliseconds", "1.23456789", 1234},
        {"decimal_comma", "1,5", std::nullopt},
        {"word", "abc", std::nullopt},
        {"negative", "-1", std::nullopt},
        {"plus_sign", "+2", std::nullopt},
        {"hexadecimal", "0x2", std::nullopt},
        {"exponent", "1e5", std::nullopt},
        {"infinity", "inf", std::nullopt},
        {"point_alone", ".", std::nullopt},
        {"two_points", "1.2.3", std::nullopt},
        {"blank_inside", "1 5", std::nullopt},
        {"unit", "5s", std::nullopt},
        {"line_end_after", "5\n", std::nullopt},
        {"more_than_a_day", "86401", std::nullopt},
        {"a_day_and_a_bit", "86400.5", std::nullopt},
        {"digits_without_end", "99999999999999999999", std::nullopt},
    };
    return cases;
}

// The value goes in unchanged, so for "5\n" the message itself breaks inside the quotes.
std::string refused_timeout_line(const std::string& program, const std::string& value) {
    return program + ": LPT1_TIMEOUT '" + value + "' is not a number of seconds from 0 to 86400\n";
}
