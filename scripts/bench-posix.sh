#!/usr/bin/env bash
# The POSIX host's figures, measured on the real programs in a
# pseudo-terminal: processor time while a prompt waits 5 s (goal: under
# 10 ms), the bytes written to an 80x25 terminal by a full run answered yes
# twice (goal: under 1,000), and the instructions callgrind counts for a
# whole nodorlprint run (goal: at most 4 times the least C program making the
# same screen and printer writes), a whole two-yes dorlprint run (at most 5
# times) and one typed key (under 20,000), beside those of the shell
# one-liner a user could type instead. Exits non-zero when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build/bench}
scripts/build.sh "$build" -- --target posix_bench >/dev/null
"$build/tests/posix/posix_bench"
