#!/usr/bin/env bash
# Runs one fuzz target by hand for longer, on every core, growing the corpus
# under build/fuzz/work/TARGET. Inputs worth keeping can then be merged into
# the seed corpus with libFuzzer's -merge=1.
#
#   tests/fuzz/run-long.sh TARGET [SECONDS] [JOBS]    (default 3600, all cores)
#
# TARGET is line_editor, console, key_decoder or renderer. DORLPRINT_FUZZ_STRICT=1 also checks the
# invariants that a known fault still breaks.
set -euo pipefail
cd "$(dirname "$0")/../.."
target=${1:?usage: run-long.sh TARGET [SECONDS] [JOBS]}
seconds=${2:-3600}
jobs=${3:-$(nproc)}
build=build/fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DDORLPRINT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${target}_fuzzer"
work=$build/work/$target
mkdir -p "$work" "$build/artifacts"
exec "$build/tests/fuzz/${target}_fuzzer" \
  -max_total_time="$seconds" -max_len=1024 -timeout=10 -rss_limit_mb=2048 \
  -fork="$jobs" -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/$target-" "$work" "tests/fuzz/corpus/$target"
