#include "traced_run.h"

#include "tests/expected.h"
#include "tests/posix/pty_session.h"

#include <signal.h>

#include <sstream>

namespace {

const std::string kPortTimeout = "LPT1_TIMEOUT=1";
const std::string kAnswer = "y\r";
// A question that has not shown by then is answered all the same: a run
// whose screen failed may still be reading keys.
constexpr int kQuestionWaitMs = 4000;
// LeakSanitizer cannot run under a tracer; the sanitized programs run
// without it here.
const std::string kSanitizerOptions = "ASAN_OPTIONS=detect_leaks=0";
constexpr int kTracerEndMs = 2000;

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ended(PtySession& session) { return session.wait_exit(0) != -1; }

// The time to `deadline` (on the clock of now_ms(), already stretched), as
// a timeout for the session's waits, which stretch what they are given.
int timeout_until(int64_t deadline) {
    int64_t left = deadline - now_ms();
    return left > 0 ? static_cast<int>((left + time_scale() - 1) / time_scale()) : 0;
}

// Reads the terminal until `text` shows, the run ends or `deadline` passes.
void wait_for_text(PtySession& session, const std::string& text, int64_t deadline) {
    if (deadline <= now_ms()) return;
    session.wait_until([&] { return ended(session) || session.screen().text().find(text) != std::string::npos; },
                       timeout_until(deadline));
}

// Ends a run past its time: strace's tracee first, so that strace writes
// the end of its log, then everything left in the run's process group
// (strace, the program and a spooler command it started share it).
void end_run(PtySession& session) {
    std::string tracer = std::to_string(session.pid());
    std::istringstream children(read_file("/proc/" + tracer + "/task/" + tracer + "/children"));
    pid_t child = 0;
    while (children >> child) kill(child, SIGKILL);
    session.wait_exit(kTracerEndMs);
    kill(-session.pid(), SIGKILL);
}

std::vector<std::string> screen_rows(const VtermScreen& screen, int rows) {
    std::vector<std::string> text;
    for (int row = 1; row <= rows; ++row) text.push_back(screen.row(row));
    return text;
}

}  // namespace

const Target* target_named(const std::string& name) {
    // The spooler command waits longer than a run takes to close the port
    // after its last byte.
    static const Target kTargets[] = {
        {"capture", nullptr, nullptr, false},
        {"spooler", "cat >", "", false},
        {"slow-spooler", "cat >", "; sleep 0.1", false},
        {"failing-spooler", "cat >", "; sleep 0.1; echo 'lp: the queue is stopped' >&2; exit 1", true},
    };
    for (const Target& target : kTargets) {
        if (name == target.name) return &target;
    }
    return nullptr;
}

ProgramUnderTest program_under_test(const std::string& path) {
    std::string name = base_name(path);
    if (name == "dorlprint") return {path, name, {kFirstQuestion, kSecondQuestion}, kCondensedCompactStream};
    if (name == "nodorlprint") return {path, name, {}, kResetStream};
    return {path, "", {}, ""};
}

RunOutcome traced_run(const std::string& strace, const ProgramUnderTest& program, const Target& target,
                      const std::vector<std::string>& strace_options) {
    TempDir dir;
    const std::string printer = dir.path(kCaptureFileName);
    const std::string log = dir.path("trace");
    const std::string standard_error = dir.path("stderr");
    RunOptions options;
    options.program = strace;
    options.arguments = {"-o", log};
    options.arguments.insert(options.arguments.end(), strace_options.begin(), strace_options.end());
    options.arguments.insert(options.arguments.end(), {"--", program.path});
    std::string port = target.command ? "|" + std::string(target.command) + printer + target.then : printer;
    options.environment = {"LPT1=" + port, kPortTimeout, kSanitizerOptions};
    // A run whose terminal modes cannot be read or set reads its answers in
    // the terminal's line mode.
    options.first_keys = FirstKeys::at_once;
    options.stderr_path = standard_error;

    RunOutcome outcome;
    {
        PtySession session(options);
        int64_t deadline = now_ms() + scaled_ms(kRunLimitSeconds * 1000);
        for (const std::string& question : program.questions) {
            int64_t question_deadline = now_ms() + scaled_ms(kQuestionWaitMs);
            wait_for_text(session, question, question_deadline < deadline ? question_deadline : deadline);
            if (ended(session)) break;
            session.type(kAnswer);
        }
        outcome.status = session.wait_exit(timeout_until(deadline));
        outcome.ended = outcome.status != -1;
        outcome.modes_changed = session.modes_changed();
        if (!outcome.ended) end_run(session);
        outcome.signal = session.end_signal();
        outcome.screen_rows = screen_rows(session.screen(), RunOptions().rows);
        outcome.cursor_visible = session.screen().cursor_visible();
    }
    outcome.printed = hex(read_file(printer));
    outcome.standard_error = read_file(standard_error);
    outcome.log = read_file(log);
    return outcome;
}
