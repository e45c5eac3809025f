#!/usr/bin/env bash
# Runs one fuzz target by hand for longer, on every core, growing the corpus
# under build/fuzz/work/TARGET. Inputs worth keeping can then be merged into
# the seed corpus with libFuzzer's -merge=1.
#
#   tests/fuzz/run-long.sh TARGET [SECONDS] [JOBS]    (default 3600, all cores)
#
# TARGET is one of the names in build/fuzz/tests/fuzz/targets.txt, the fuzz
# targets of tests/fuzz/CMakeLists.txt. DORLPRINT_FUZZ_STRICT=1 also checks
# the invariants that a known fault still breaks.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/fuzz/fuzz-common.sh
target=${1:?usage: run-long.sh TARGET [SECONDS] [JOBS]}
seconds=${2:-3600}
jobs=${3:-$(nproc)}
fuzz_build_programs "${target}_fuzzer"
fuzz_command_for "$target" -max_total_time="$seconds" -fork="$jobs"
mkdir -p "$fuzz_work" "$fuzz_build/artifacts"
exec "${fuzz_command[@]}"
