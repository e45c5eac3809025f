// One run of a program under strace in a pseudo-terminal, with its printer
// port on a capture file or on a spooler command, answered as a user answers:
// each question once it shows (or once it should have shown), with y and
// Enter. Every run is bounded in time and leaves nothing running.
#pragma once

#include <string>
#include <vector>

// Where the printer port goes. The spooler commands write what they get to
// the capture file as well; the slow ones end a while after their input
// does, so that the run waits for them, and the failing one says that it
// failed.
struct Target {
    const char* name;      // "capture"
    const char* command;   // after "|", the capture file's path appended; null for the capture file
    const char* then;      // what the command does after it has written the file
    bool command_fails;
};

// The targets by name: "capture", "spooler", "slow-spooler", "failing-spooler".
const Target* target_named(const std::string& name);

struct ProgramUnderTest {
    std::string path;
    std::string name;                    // "dorlprint"
    std::vector<std::string> questions;  // answered in turn
    std::string stream;                  // what the printer gets, as hex() shows it
};

// The program at `path`, known by its file name; its name is empty when it
// is neither of the two.
ProgramUnderTest program_under_test(const std::string& path);

struct RunOutcome {
    bool ended = false;  // false: still running at the time limit, and killed
    int status = -1;     // the exit status, once ended
    int signal = 0;      // the signal that ended it, 0 when it exited
    std::string printed;        // what the printer got, as hex() shows it
    std::string modes_changed;  // the terminal's mode fields that differ from before, "" when none
    std::vector<std::string> screen_rows;
    bool cursor_visible = true;
    std::string standard_error;
    std::string log;  // strace's
};

// The capture file's name, in the run's own folder; a spooler command
// writes what it gets there too.
inline constexpr const char* kCaptureFileName = "printer";

// How long a run may take in all, before the time scale stretches it
// (tests/time_scale.h). The programs are given an LPT1_TIMEOUT
// well below it, so that every wait they make at the port ends first. It
// only finds runs that hang, so it costs nothing where a run ends: it is
// set for a sanitized program under strace on a machine whose every core is
// busy, where even the run without a fault was seen to take over 10 s.
constexpr int kRunLimitSeconds = 30;

RunOutcome traced_run(const std::string& strace, const ProgramUnderTest& program, const Target& target,
                      const std::vector<std::string>& strace_options);
