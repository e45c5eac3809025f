// What the two programs show and send, shared by the suites that run them
// (the simulated PC, a pseudo-terminal, wine, DOSBox): the screens, the
// printer streams, the error report, the answer rules, the files of
// answers and the values of LPT1_TIMEOUT, with the helpers that bring each
// suite's results into the same form. Nothing here depends on the platform
// a suite runs on.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// ---- the screens ----

inline const std::string kSetterBanner = "DORL PRINT v1.0 - 01-31-88 - Zorvane";
inline const std::string kResetBanner = "No DORL PRINT v1.0 - 01/31/88 - Zorvane";
// The questions up to their question mark; a blank and the typed answer
// follow on the same row.
inline const std::string kFirstQuestion = "Do you really want DORL print?";
inline const std::string kSecondQuestion = "Do you want CONDENSED DORL print?";
inline const std::string kConfirmation = "Your printer has been initialized.";

// Rows of text, trailing blanks of each cut, trailing empty rows dropped,
// joined by "\n": the form every suite reads a screen back in.
std::string screen_text(const std::vector<std::string>& rows);

// The row of `question` once `typed` has been answered, trailing blanks cut.
std::string answer_row(const std::string& question, const std::string& typed);

// The whole screen of dorlprint after the answers: the first alone when it
// was not yes, both otherwise.
std::string setter_screen(const std::string& first_typed);
std::string setter_screen(const std::string& first_typed, const std::string& second_typed);

// The whole screen of a nodorlprint run that ended normally.
std::string reset_screen();

// The whole screen of a nodorlprint run whose port took both bytes and then
// failed with I/O error 57 as it was given back (a spooler command that
// failed): the confirmation, an empty line, and the report for the "@".
std::string reset_screen_failed_at_the_end();

// ---- the printer streams, as hex() shows them ----

// Whether an answer is a yes answer ("Y" or "y").
enum class Answer : uint8_t { yes, not_yes };

inline const std::string kResetStream = "1B 40";
inline const std::string kCompactStream = "1B 40 1B 53 00 1B 33 14";
inline const std::string kCondensedCompactStream = "1B 40 0F 1B 53 00 1B 33 14";

// What dorlprint sends for its answers: the reset alone unless the first is
// yes, then condensed compact print when the second is yes too.
std::string setter_stream(Answer first, Answer second);

// The printer sequences of each stream, in the order sent: the printer
// gets all of a sequence or none of it.
inline const std::vector<std::string> kResetSequences = {kResetStream};
inline const std::vector<std::string> kCompactSequences = {kResetStream, "1B 53 00 1B 33 14"};
inline const std::vector<std::string> kCondensedCompactSequences = {kResetStream, "0F", "1B 53 00 1B 33 14"};

// An end that comes while a byte waits at a busy printer.
enum class EndKind : uint8_t { break_key, sigterm, sighup };

// "BreakKey", "Sigterm", "Sighup", for test names.
const char* end_kind_name(EndKind kind);

// The exit status that end gives: 0 for the break key, 128 + the signal
// for the others.
int end_kind_status(EndKind kind);

// What the printer holds once an end of `kind` came while byte `byte` (from
// 1) of `sequences` waited: whole sequences only. The break key lets the
// sequence of that byte finish, and the run ends at the next check point;
// SIGTERM and SIGHUP end it before that sequence when the byte is its first
// (the printer holds none of it yet), and after it otherwise.
std::string stream_after_end(const std::vector<std::string>& sequences, int byte, EndKind kind);

// How many bytes `sequences` hold in all.
int sequences_bytes(const std::vector<std::string>& sequences);

// "1B 40" for {0x1B, 0x40}.
std::string hex(const std::vector<uint8_t>& bytes);
std::string hex(const std::string& bytes);

// ---- the error report ----

// "Error 24  at pgm-ctr: 25", read back: the run-time error number, which is
// also the exit status, and the program position.
struct ErrorReport {
    int error;
    int position;
};

// The report a row shows (its trailing blank cut or not); nothing when the
// row is not exactly an error report.
std::optional<ErrorReport> parse_error_report(const std::string& row);

// ---- the answer rules ----

// A key the user presses at a question. Each suite types it in its own
// encoding: PC keystrokes (tests/pc_keystrokes.h) on the simulated PC and in
// DOSBox, a terminal's bytes (tests/posix/terminal_keys.h) in a
// pseudo-terminal and under wine.
enum class KeyName : uint8_t {
    character,  // the key of a character of code page 437, printable or not
    enter,
    backspace,
    ctrl_h,
    ctrl_backspace,
    escape,
    tab,
    ctrl_c,
    ctrl_q,
    ctrl_s,
    ctrl_z,
    left_arrow,
    right_arrow,
    up_arrow,
    down_arrow,
    home,
    delete_key,
    f1,
    f5,
};

struct Key {
    KeyName name;
    uint8_t character;  // for KeyName::character
};

using Keys = std::vector<Key>;

// The keys of the characters of `text`, one a character.
Keys characters(const std::string& text);
Keys operator+(Keys keys, const Keys& more);
Keys operator+(Keys keys, Key key);

constexpr Key kEnter{KeyName::enter, 0};
constexpr Key kBackspace{KeyName::backspace, 0};
constexpr Key kCtrlH{KeyName::ctrl_h, 0};
constexpr Key kCtrlBackspace{KeyName::ctrl_backspace, 0};
constexpr Key kEscape{KeyName::escape, 0};
constexpr Key kTab{KeyName::tab, 0};
constexpr Key kCtrlC{KeyName::ctrl_c, 0};
constexpr Key kCtrlQ{KeyName::ctrl_q, 0};
constexpr Key kCtrlS{KeyName::ctrl_s, 0};
constexpr Key kCtrlZ{KeyName::ctrl_z, 0};
constexpr Key kLeftArrow{KeyName::left_arrow, 0};
constexpr Key kRightArrow{KeyName::right_arrow, 0};
constexpr Key kUpArrow{KeyName::up_arrow, 0};
constexpr Key kDownArrow{KeyName::down_arrow, 0};
constexpr Key kHome{KeyName::home, 0};
constexpr Key kDelete{KeyName::delete_key, 0};
constexpr Key kF1{KeyName::f1, 0};
constexpr Key kF5{KeyName::f5, 0};

// Keys typed at once, and what the question's row then shows after "? "
// (trailing blanks cut), which a suite that types step by step waits for
// before the next step.
struct AnswerStep {
    Keys keys;
    std::string echo;
};

// One rule: what the user types at the first question, the answer item
// prompted input takes from it and whether that is a yes answer. Esc and
// Ctrl-C are each a step of their own: a terminal's Esc and the byte after
// it, read together, are Alt and that key, and a terminal that turns Ctrl-C
// into a signal throws away the input queued behind it. A terminal types a
// rule with Esc only where Esc's step changes the echo, so that the next
// step can wait for Esc to be taken.
struct AnswerRule {
    const char* name;
    std::vector<AnswerStep> steps;  // typed in turn; Enter follows the last
    std::string item;
    Answer answer;
};

// The rule's name, for the test names of the suites.
void PrintTo(const AnswerRule& rule, std::ostream* out);

// Every rule, each a valid test name. A suite gives each rule it can in its
// own encoding and leaves out the rules with a key it cannot type.
const std::vector<AnswerRule>& answer_rules();

// What the row shows once every step is taken: the last step's echo.
std::string final_echo(const AnswerRule& rule);

// Every key of every step, in order, without the Enter that follows.
Keys all_keys(const AnswerRule& rule);

// ---- files of answers on standard input ----

// What a user feeds dorlprint instead of typing, what the questions then
// echo and what the printer gets: the same on every platform, whether the
// bytes come all at once or one at a time with pauses between them. Lines
// end in CR, LF or CR LF; ESC is the Esc key; UTF-16 with its mark reads as
// its characters; the end of the input, or a Ctrl-Z, is Enter for every
// question left.
struct AnswerFile {
    const char* name;  // a valid test name
    std::string bytes;
    std::string first_echo;
    std::string second_echo;  // asked only when the first answer was yes
    std::string stream;       // as hex() shows it
};

void PrintTo(const AnswerFile& file, std::ostream* out);

// Every file, each name a valid test name.
const std::vector<AnswerFile>& answer_files();

// The whole screen dorlprint shows for `file`.
std::string answer_file_screen(const AnswerFile& file);

// ---- LPT1_TIMEOUT ----

// A value of LPT1_TIMEOUT and the wait it gives, in milliseconds; nothing
// when it is refused (before anything is drawn or sent, with status 2 and a
// line that names it: refused_timeout_line()).
struct TimeoutCase {
    const char* name;
    std::optional<std::string> setting;  // nothing: unset
    std::optional<int> ms;
};

const std::vector<TimeoutCase>& timeout_cases();

// The line on standard error that refuses `value`, its line end included.
std::string refused_timeout_line(const std::string& program, const std::string& value);
