// Fails each system call a program makes from `main` on, one call and one
// fault a run, and checks every run (see verdict.h). A few runs under
// strace with stack traces find the calls; each case then runs under
// strace with `-e inject=CALL:error=E:when=N`, N counting the calls of that
// name from the process's start. strace fails the real system call, also
// the ones the C library makes inside its own functions, which a preload
// shim could not reach.
//
//   fault_injection [--jobs N] [--only CALL] [--all] PROGRAM TARGET KNOWN_FAILURES
//
// PROGRAM is dorlprint or nodorlprint, by path; TARGET one of traced_run.h's
// (capture, spooler, slow-spooler, failing-spooler).
//
// Prints one line for each failing case, "known" before the line when the
// list of known failures has it (with --all, a line for each sound case
// too, with its status and the bytes printed), then a summary. The status
// is 0 when every failure is known and every known failure of this program
// and target was seen (without --only, which sees only some of them); 77
// when strace is missing or may not trace here.
#include "fault_cases.h"
#include "known_failures.h"
#include "strace_log.h"
#include "traced_run.h"
#include "verdict.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kStrace = STRACE_PATH;
const char* const kUsage = "usage: fault_injection [--jobs N] [--only CALL] [--all] PROGRAM TARGET KNOWN_FAILURES\n";
constexpr int kUsageStatus = 2;
// ctest's mark of a skipped test: no strace here, or one that may not trace.
constexpr int kSkippedStatus = 77;
constexpr int kDefaultJobs = 4;

struct Arguments {
    int jobs = kDefaultJobs;
    std::string only;  // one system call's cases alone, when given
    bool all = false;  // a line for every case, the sound ones too
    std::string program;
    const Target* target = nullptr;
    std::string known_failures;
};

std::optional<Arguments> parse_arguments(int argc, char** argv) {
    Arguments arguments;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--jobs" && i + 1 < argc) {
            arguments.jobs = atoi(argv[++i]);
        } else if (argument == "--all") {
            arguments.all = true;
        } else if (argument == "--only" && i + 1 < argc) {
            arguments.only = argv[++i];
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 3 || arguments.jobs < 1) return std::nullopt;
    arguments.program = positional[0];
    arguments.target = target_named(positional[1]);
    if (!arguments.target) return std::nullopt;
    arguments.known_failures = positional[2];
    return arguments;
}

double now_seconds() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct CaseResult {
    bool reached = false;  // strace injected the fault
    std::string call;      // the failed call, short
    std::string problem;   // empty when the run was sound
    std::string ending;    // how it ended: "status 57, printed 1B 40"
};

// The options of every run: quiet but for the calls, descriptors named.
const std::vector<std::string> kTraceOptions = {"-qq", "-y", "-e", "signal=none"};
// Runs without a fault, whose calls are merged: a call that one run makes
// and another does not (the spooler command ended before the end wait, or
// after it) is tested all the same.
constexpr int kSoundRuns = 4;

std::vector<std::string> with(std::vector<std::string> options, const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

CaseResult run_case(const ProgramUnderTest& program, const Target& target, const RunOutcome& sound,
                    const FaultCase& fault) {
    const std::string& name = fault.call.name;
    std::string inject = "inject=" + name + ":error=" + fault_errno_name(fault.fault) +
                         ":when=" + std::to_string(fault.call.occurrence);
    RunOutcome outcome =
        traced_run(kStrace, program, target, with(kTraceOptions, {"-e", "trace=" + name, "-e", inject}));
    std::optional<TracedCall> injected = injected_call(outcome.log);
    CaseResult result;
    result.reached = injected.has_value();
    const TracedCall& failed = injected ? *injected : fault.call;
    result.call = short_call(failed);
    result.problem = run_problem(outcome, sound, program, target, fault.fault, failed);
    // A run that went wrong before its fault was reached went wrong on its
    // own, and says so.
    if (!result.reached && !result.problem.empty()) result.problem += " (before the fault was reached)";
    result.ending = outcome.ended ? "status " + std::to_string(outcome.status) : "running";
    result.ending += ", printed " + (outcome.printed.empty() ? "nothing" : outcome.printed);
    return result;
}

bool same_call(const TracedCall& a, const TracedCall& b) { return a.name == b.name && a.occurrence == b.occurrence; }

// Adds the calls of `more` that `calls` lacks, each after the call that
// came before it in `more`.
void merge_calls(std::vector<TracedCall>& calls, const std::vector<TracedCall>& more) {
    size_t after = 0;
    for (const TracedCall& call : more) {
        size_t found = 0;
        while (found < calls.size() && !same_call(calls[found], call)) ++found;
        if (found == calls.size()) {
            calls.insert(calls.begin() + static_cast<std::ptrdiff_t>(after), call);
            found = after;
        }
        after = found + 1;
    }
}

struct SoundRuns {
    RunOutcome first;
    std::vector<TracedCall> calls;  // from main on, of every run
};

// The runs without a fault, with stack traces; nothing when one of them
// went wrong.
std::optional<SoundRuns> sound_runs(const ProgramUnderTest& program, const Target& target) {
    std::vector<RunOutcome> outcomes(kSoundRuns);
    std::vector<std::thread> runs;
    for (RunOutcome& outcome : outcomes) {
        runs.emplace_back([&] { outcome = traced_run(kStrace, program, target, with(kTraceOptions, {"-k"})); });
    }
    for (std::thread& run : runs) run.join();
    SoundRuns sound{outcomes.front(), {}};
    for (const RunOutcome& outcome : outcomes) {
        std::string problem = sound_run_problem(outcome, program, target);
        if (!problem.empty()) {
            printf("a run without a fault went wrong: %s\n", problem.c_str());
            return std::nullopt;
        }
        std::vector<TracedCall> calls = calls_from_main(outcome.log);
        if (calls.empty()) {
            printf("no system call of a run without a fault has main on its stack "
                   "(strace -k, the program's symbols)\n");
            return std::nullopt;
        }
        merge_calls(sound.calls, calls);
    }
    return sound;
}

std::vector<CaseResult> run_cases(const ProgramUnderTest& program, const Target& target, const RunOutcome& sound,
                                  const std::vector<FaultCase>& cases, int jobs) {
    std::vector<CaseResult> results(cases.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int job = 0; job < jobs; ++job) {
        workers.emplace_back([&] {
            for (size_t i = next++; i < cases.size(); i = next++) {
                results[i] = run_case(program, target, sound, cases[i]);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    return results;
}

struct Tally {
    int io_errors = 0;
    int interruptions = 0;
    int try_agains = 0;
    int not_reached = 0;
    int failed = 0;
    int unexpected = 0;  // failed, and not in the list of known failures
};

// Prints a line for each failing case (and with `all` for each sound one),
// in the order of the calls.
Tally report_cases(const ProgramUnderTest& program, const Target& target, const std::vector<FaultCase>& cases,
                   const std::vector<CaseResult>& results, KnownFailures& known, bool all) {
    Tally tally;
    for (size_t i = 0; i < cases.size(); ++i) {
        const FaultCase& fault = cases[i];
        const CaseResult& result = results[i];
        tally.io_errors += fault.fault == Fault::io_error;
        tally.interruptions += fault.fault == Fault::interrupted;
        tally.try_agains += fault.fault == Fault::try_again || fault.fault == Fault::process_limit;
        tally.not_reached += !result.reached;
        std::string line = program.name + " " + target.name + " " + fault.call.name + "#" +
                           std::to_string(fault.call.occurrence) + " " + fault_errno_name(fault.fault) + " " +
                           result.call + ": ";
        if (result.problem.empty()) {
            const char* reached = result.reached ? "" : " (not reached)";
            if (all) printf("sound  %s%s%s\n", line.c_str(), result.ending.c_str(), reached);
            continue;
        }
        line += result.problem;
        bool is_known = known.matches(line);
        ++tally.failed;
        tally.unexpected += !is_known;
        printf("%s %s\n", is_known ? "known " : "FAILED", line.c_str());
    }
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Arguments> arguments = parse_arguments(argc, argv);
    if (!arguments) {
        fputs(kUsage, stderr);
        return kUsageStatus;
    }
    ProgramUnderTest program = program_under_test(arguments->program);
    KnownFailures known;
    if (program.name.empty() || !known.load(arguments->known_failures)) {
        fputs(kUsage, stderr);
        return kUsageStatus;
    }
    const Target& target = *arguments->target;
    if (kStrace.empty() || std::system((kStrace + " -qq -o /dev/null /bin/true").c_str()) != 0) {
        printf("skipped: strace is not installed, or cannot trace a process here\n");
        return kSkippedStatus;
    }
    double start = now_seconds();
    std::optional<SoundRuns> sound = sound_runs(program, target);
    if (!sound) return EXIT_FAILURE;
    std::vector<FaultCase> cases;
    for (const FaultCase& fault : fault_cases(sound->calls)) {
        if (arguments->only.empty() || fault.call.name == arguments->only) cases.push_back(fault);
    }
    std::vector<CaseResult> results = run_cases(program, target, sound->first, cases, arguments->jobs);
    Tally tally = report_cases(program, target, cases, results, known, arguments->all);
    // A run of one call's cases alone sees only some of the known failures.
    std::vector<std::string> unseen;
    if (arguments->only.empty()) unseen = known.unseen(program.name, target.name);
    for (const std::string& pattern : unseen) {
        printf("known failure not seen (mended? then drop it): %s\n", pattern.c_str());
    }
    printf("%s %s: %zu runs (%d EIO, %d EINTR, %d EAGAIN) over %zu calls from main on, in %.0f s: "
           "%d failed (%d known), %d not reached\n",
           program.name.c_str(), target.name, cases.size(), tally.io_errors, tally.interruptions, tally.try_agains,
           sound->calls.size(), now_seconds() - start, tally.failed, tally.failed - tally.unexpected,
           tally.not_reached);
    return tally.unexpected == 0 && unseen.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}
