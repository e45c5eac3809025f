// What the two programs show and send, shared by the three suites that run
// them (the simulated PC, a pseudo-terminal, DOSBox), and the helpers that
// bring each suite's results into the same form. Nothing here depends on
// the platform a suite runs on.
#pragma once

#include <cstdint>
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

// ---- the printer streams, as hex() shows them ----

inline const std::string kResetStream = "1B 40";
inline const std::string kCompactStream = "1B 40 1B 53 00 1B 33 14";
inline const std::string kCondensedCompactStream = "1B 40 0F 1B 53 00 1B 33 14";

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
