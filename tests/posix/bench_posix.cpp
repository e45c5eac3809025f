// The figures of scripts/bench-posix.sh, each measured on the real programs
// in an 80x25 pseudo-terminal, and their goals:
//  1. processor time dorlprint spends while its first prompt waits 5 s
//     (under 10 ms);
//  2. bytes written to the terminal by a full run answered yes twice (under
//     1,000);
//  3. instructions (callgrind) of a whole nodorlprint run (at most 1.35
//     times the yardstick), of a whole two-yes dorlprint run (at most 1.5
//     times) and of one typed key (under 20,000). The yardstick is the least
//     C program that makes the same screen and printer writes and, as every
//     terminfo program must, loads libtinfo and reads the terminal's entry;
//     the same program without terminfo and the shell one-liner a user could
//     type instead are shown beside it.
// Exits 0 when every goal holds; otherwise names each goal missed and
// exits 1.
#include "pty_session.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCallgrindWaitMs = 60000;
constexpr int kExtraKeyPairs = 20;  // "x" and Backspace, typed at the first question

// Time on the processor so far, in nanoseconds (the scheduler's own count,
// finer than the clock ticks of /proc/PID/stat).
long long cpu_ns(pid_t pid) {
    std::istringstream in(read_file("/proc/" + std::to_string(pid) + "/schedstat"));
    long long ns = -1;
    in >> ns;
    return ns;
}

RunOptions run_of(const std::string& program, const TempDir& dir) {
    RunOptions o;
    o.program = program;
    o.environment = {"LPT1=" + dir.path("lpt1.prn")};
    return o;
}

// The same run under callgrind, its count kept in `out_file`.
RunOptions counted(RunOptions o, const std::string& out_file) {
    std::vector<std::string> arguments = {"--tool=callgrind", "--callgrind-out-file=" + out_file, o.program};
    arguments.insert(arguments.end(), o.arguments.begin(), o.arguments.end());
    o.arguments = arguments;
    o.program = "/usr/bin/valgrind";
    return o;
}

// The total of a callgrind file ("summary:" or "totals:"), or -1.
long long instructions(const std::string& out_file) {
    std::ifstream in(out_file);
    std::string line;
    while (std::getline(in, line)) {
        for (const char* key : {"summary: ", "totals: "}) {
            if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::string(key).size()));
        }
    }
    return -1;
}

long long count_run(RunOptions o, const TempDir& dir, const std::string& name, const std::vector<std::string>& steps) {
    std::string out_file = dir.path(name + ".callgrind");
    PtySession s(counted(o, out_file));
    // Each step: the text to wait for, then the keys to type.
    for (size_t i = 0; i + 1 < steps.size(); i += 2) {
        if (!s.wait_for_text(steps[i], kCallgrindWaitMs)) return -1;
        s.type(steps[i + 1]);
    }
    if (s.wait_exit(kCallgrindWaitMs) < 0) return -1;
    return instructions(out_file);
}

std::string answers_with_extra_keys() {
    std::string keys = "y";
    for (int i = 0; i < kExtraKeyPairs; ++i) keys += "x\b";
    return keys + "\r";
}

// The goals, each checked once where it is measured; those missed are named
// at the end.
class Goals {
public:
    void check(bool held, const std::string& goal) {
        if (!held) missed_.push_back(goal);
    }
    int report() const {
        if (missed_.empty()) {
            std::puts("every goal holds");
            return 0;
        }
        for (const std::string& goal : missed_) std::printf("goal missed: %s\n", goal.c_str());
        return 1;
    }

private:
    std::vector<std::string> missed_;
};

std::string times(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f x", ratio);
    return text;
}

}  // namespace

int main() {
    constexpr int kWaitMs = 5000;
    constexpr double kIdleGoalMs = 10;
    constexpr size_t kBytesGoal = 1000;
    constexpr double kResetGoal = 1.35;
    constexpr double kSetterGoal = 1.5;
    constexpr long long kKeyGoal = 20000;
    TempDir dir;
    Goals goals;
    {
        PtySession s(run_of(DORLPRINT_PATH, dir));
        if (!s.wait_for_text("DORL print")) {
            std::puts("idle: the prompt never came");
            return 1;
        }
        s.pump_for(200);
        long long before = cpu_ns(s.pid());
        s.pump_for(kWaitMs);
        long long after = cpu_ns(s.pid());
        s.type("\x1c");
        s.wait_exit();
        double ms = (after - before) / 1e6;
        std::printf("cpu while a prompt waits %d s: %.3f ms (goal < %.0f ms; %.3f ms for the start before it)\n",
                    kWaitMs / 1000, ms, kIdleGoalMs, before / 1e6);
        goals.check(before >= 0 && ms < kIdleGoalMs, "processor time while a prompt waits under 10 ms");
    }
    {
        PtySession s(run_of(DORLPRINT_PATH, dir));
        s.wait_for_text("DORL print");
        s.type("y\r");
        s.wait_for_text("CONDENSED DORL print");
        s.type("y\r");
        int status = s.wait_exit();
        std::printf("bytes to the terminal, two-yes run at 80x25: %zu (goal < %zu), exit status %d\n",
                    s.bytes_received(), kBytesGoal, status);
        goals.check(s.bytes_received() < kBytesGoal && status == 0,
                    "under 1,000 bytes to the terminal in a two-yes run that ends with status 0");
    }

    RunOptions one_liner = run_of("/bin/bash", dir);
    one_liner.arguments = {"-c", "printf '\\033@' >>\"$LPT1\""};
    long long minimal_count = count_run(run_of(BENCH_MINIMAL_PATH, dir), dir, "minimal", {});
    long long yardstick = count_run(run_of(BENCH_TERMINFO_PATH, dir), dir, "terminfo", {});
    long long one_liner_count = count_run(one_liner, dir, "one-liner", {});
    long long reset_count = count_run(run_of(NODORLPRINT_PATH, dir), dir, "nodorlprint", {});
    std::vector<std::string> two_yes = {"DORL print", "y\r", "CONDENSED DORL print", "y\r"};
    long long setter_count = count_run(run_of(DORLPRINT_PATH, dir), dir, "dorlprint", two_yes);
    std::vector<std::string> with_keys = {"DORL print", answers_with_extra_keys(), "CONDENSED DORL print", "y\r"};
    long long keys_count = count_run(run_of(DORLPRINT_PATH, dir), dir, "dorlprint-keys", with_keys);
    if (minimal_count <= 0 || yardstick <= 0 || one_liner_count <= 0 || reset_count <= 0 || setter_count <= 0 ||
        keys_count <= 0) {
        std::puts("instructions: a callgrind run failed (is valgrind installed?)");
        return 1;
    }
    long long per_key = (keys_count - setter_count) / (2 * kExtraKeyPairs);
    auto ratio = [&](long long count) { return static_cast<double>(count) / yardstick; };
    std::printf("instructions (callgrind), 80x25 pty, against the yardstick:\n");
    std::printf("  least C program, same screen and printer writes  %10lld  %s\n", minimal_count,
                times(ratio(minimal_count)).c_str());
    std::printf("  the same, loading libtinfo and reading the entry %10lld  1 (the yardstick)\n", yardstick);
    std::printf("  bash one-liner printf '\\033@' >>\"$LPT1\"          %10lld  %s\n", one_liner_count,
                times(ratio(one_liner_count)).c_str());
    std::printf("  nodorlprint, whole run                           %10lld  %s (goal <= %.2f)\n", reset_count,
                times(ratio(reset_count)).c_str(), kResetGoal);
    std::printf("  dorlprint, whole two-yes run                     %10lld  %s (goal <= %.2f)\n", setter_count,
                times(ratio(setter_count)).c_str(), kSetterGoal);
    std::printf("  one typed key                                    %10lld  (goal < %lld)\n", per_key, kKeyGoal);
    goals.check(ratio(reset_count) <= kResetGoal, "a whole nodorlprint run at most 1.35 x the yardstick");
    goals.check(ratio(setter_count) <= kSetterGoal, "a whole two-yes dorlprint run at most 1.5 x the yardstick");
    goals.check(per_key < kKeyGoal, "one typed key under 20,000 instructions");
    return goals.report();
}
