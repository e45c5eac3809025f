#!/usr/bin/env bash
# The POSIX host's two figures, measured on the real dorlprint in a
# pseudo-terminal: processor time while a prompt waits 5 s (goal: under
# 10 ms) and the bytes written to an 80x25 terminal by a full run answered
# yes twice (goal: under 1,000). Exits non-zero when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build/bench}
scripts/build.sh "$build" -- --target posix_bench >/dev/null
"$build/tests/posix/posix_bench"
