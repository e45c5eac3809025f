// The two figures of scripts/bench-posix.sh:
//  1. processor time dorlprint spends while its first prompt waits 5 s;
//  2. bytes written to an 80x25 terminal by a full run answered yes twice.
#include "pty_session.h"

#include <signal.h>

#include <cstdio>
#include <sstream>

namespace {

// Time on the processor so far, in nanoseconds (the scheduler's own count,
// finer than the clock ticks of /proc/PID/stat).
long long cpu_ns(pid_t pid) {
    std::istringstream in(read_file("/proc/" + std::to_string(pid) + "/schedstat"));
    long long ns = -1;
    in >> ns;
    return ns;
}

RunOptions dorlprint(const TempDir& dir) {
    RunOptions o;
    o.program = DORLPRINT_PATH;
    o.environment = {"LPT1=" + dir.path("lpt1.prn")};
    return o;
}

}  // namespace

int main() {
    constexpr int kWaitMs = 5000;
    TempDir dir;
    int failures = 0;
    {
        PtySession s(dorlprint(dir));
        if (!s.wait_for_text("DORL print?")) {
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
        std::printf("cpu while a prompt waits %d s: %.3f ms (goal < 10 ms; %.3f ms for the start before it)\n",
                    kWaitMs / 1000, ms, before / 1e6);
        if (before < 0 || ms >= 10) ++failures;
    }
    {
        PtySession s(dorlprint(dir));
        s.wait_for_text("DORL print?");
        s.type("y\r");
        s.wait_for_text("CONDENSED DORL print?");
        s.type("y\r");
        int status = s.wait_exit();
        std::printf("bytes to the terminal, two-yes run at 80x25: %zu (goal < 1000), exit status %d\n",
                    s.bytes_received(), status);
        if (s.bytes_received() >= 1000 || status != 0) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
