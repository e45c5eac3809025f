#include "verdict.h"

#include "tests/expected.h"
#include "tests/time_scale.h"

#include <string.h>

namespace {

// The start-up checks show their message on the screen, not as an error
// report.
const char* const kStartupMessages[] = {"Requires DOS #2.XX/3.XX", "Program too big to fit in memory"};
// 128 + n is the status of a run ended as signal n ends it (a terminal that
// hung up: SIGHUP), which leaves no terminal to write to.
constexpr int kSignalStatusBase = 128;
// The calls that set the terminal's modes: when one of these fails, the
// modes cannot be given back.
const char* const kModeSettingRequests[] = {"TCSETS", "TCSETSW", "TCSETSF"};
// A capture file's close that fails with EIO may have lost what was
// written (NFS writes back at close), so the run cannot call it printed.
const std::string kCaptureFileDescriptor = "/" + std::string(kCaptureFileName) + ">";

bool message_shown(const RunOutcome& outcome) {
    if (!outcome.standard_error.empty()) return true;
    for (const std::string& row : outcome.screen_rows) {
        if (parse_error_report(row)) return true;
        for (const char* message : kStartupMessages) {
            if (row.find(message) != std::string::npos) return true;
        }
    }
    return false;
}

bool sets_modes(const TracedCall& call) {
    if (call.name != "ioctl") return false;
    for (const char* request : kModeSettingRequests) {
        if (call.text.find(std::string(" ") + request + ",") != std::string::npos) return true;
    }
    return false;
}

bool closes_capture_file(const TracedCall& call) {
    return call.name == "close" && call.text.find(kCaptureFileDescriptor) != std::string::npos;
}

enum class Printed { as_seen, maybe_lost };

void add(std::string& problems, const std::string& problem) {
    problems += problems.empty() ? problem : "; " + problem;
}

std::string signal_name(int signal_number) {
    const char* abbreviation = sigabbrev_np(signal_number);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal_number);
}

// The first row that differs, for the report.
std::string screen_difference(const RunOutcome& outcome, const RunOutcome& sound) {
    for (size_t row = 0; row < outcome.screen_rows.size() && row < sound.screen_rows.size(); ++row) {
        if (outcome.screen_rows[row] != sound.screen_rows[row]) {
            return "row " + std::to_string(row + 1) + " \"" + outcome.screen_rows[row] + "\", not \"" +
                   sound.screen_rows[row] + "\"";
        }
    }
    return outcome.cursor_visible == sound.cursor_visible ? "" : "the cursor left hidden";
}

// What the printer got, when it was not the whole stream.
std::string not_printed(const RunOutcome& outcome, const ProgramUnderTest& program, const Target& target,
                        Printed printed) {
    if (target.command_fails) return "the spooler command failed";
    if (printed == Printed::maybe_lost) return "the printer got bytes the failed close may have lost";
    if (outcome.printed == program.stream) return "";
    return "the printer got " + (outcome.printed.empty() ? "nothing" : outcome.printed);
}

// The problems every run can have.
std::string common_problems(const RunOutcome& outcome, const ProgramUnderTest& program, const Target& target,
                            Printed printed) {
    if (!outcome.ended) return "did not end within " + std::to_string(kRunLimitSeconds * time_scale()) + " s";
    std::string problems;
    std::string missing = not_printed(outcome, program, target, printed);
    if (outcome.signal != 0) {
        add(problems, "killed by " + signal_name(outcome.signal));
    } else if (outcome.status == 0 && !missing.empty()) {
        add(problems, "status 0, but " + missing);
    } else if (outcome.status != 0 && outcome.status <= kSignalStatusBase && !message_shown(outcome)) {
        add(problems, "status " + std::to_string(outcome.status) + " with no message");
    }
    return problems;
}

}  // namespace

std::string run_problem(const RunOutcome& outcome, const RunOutcome& sound, const ProgramUnderTest& program,
                        const Target& target, Fault fault, const TracedCall& failed) {
    bool lost = fault == Fault::io_error && closes_capture_file(failed);
    std::string problems = common_problems(outcome, program, target, lost ? Printed::maybe_lost : Printed::as_seen);
    if (!outcome.ended) return problems;
    bool modes_can_be_restored = !(fault == Fault::io_error && sets_modes(failed));
    if (!outcome.modes_changed.empty() && modes_can_be_restored) {
        add(problems, "terminal modes not given back (" + outcome.modes_changed + ")");
    }
    if (fault_asks_again(fault) && outcome.signal == 0) {
        if (outcome.status != sound.status) add(problems, "status " + std::to_string(outcome.status));
        std::string difference = screen_difference(outcome, sound);
        if (!difference.empty()) add(problems, "screen: " + difference);
    }
    return problems;
}

std::string sound_run_problem(const RunOutcome& outcome, const ProgramUnderTest& program, const Target& target) {
    std::string problems = common_problems(outcome, program, target, Printed::as_seen);
    if (!outcome.ended) return problems;
    if (!target.command_fails && outcome.status != 0) add(problems, "status " + std::to_string(outcome.status));
    if (outcome.printed != program.stream) add(problems, "the printer got " + outcome.printed);
    if (!outcome.modes_changed.empty()) add(problems, "terminal modes not given back (" + outcome.modes_changed + ")");
    return problems;
}
