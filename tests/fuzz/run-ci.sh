#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and libFuzzer and runs each one for a
# bounded time from its seed corpus, with a fixed seed so that a finding
# repeats. Fails on any finding: a broken invariant, a sanitizer report, a
# leak, an input that runs too long or too big.
#
#   tests/fuzz/run-ci.sh [SECONDS_PER_TARGET]     (default 60)
#
# The corpus each run grows is kept under build/fuzz/work/, and an input that
# broke something is written to build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
scripts/deps.sh
build=build/fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DDORLPRINT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(line_editor console key_decoder renderer)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"
mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  work=$build/work/$target
  rm -rf "$work"
  mkdir -p "$work"
  log=$build/$target.log
  echo "== fuzzing $target for ${seconds}s"
  # The first folder receives the new inputs; the seed corpus is only read.
  if timeout $((seconds + 120)) "$build/tests/fuzz/${target}_fuzzer" \
      -seed=1 -max_total_time="$seconds" -max_len=1024 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log"
  else
    echo "!! $target: finding (log $log)"
    tail -40 "$log"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: ${#targets[@]} targets, no findings"
