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
source tests/fuzz/fuzz-common.sh
seconds=${1:-60}
scripts/deps.sh
fuzz_build_programs fuzzers
mapfile -t targets < <(fuzz_targets)
mkdir -p "$fuzz_build/artifacts"
failed=()
for target in "${targets[@]}"; do
  fuzz_command_for "$target" -seed=1 -max_total_time="$seconds"
  rm -rf "$fuzz_work"
  mkdir -p "$fuzz_work"
  log=$fuzz_build/$target.log
  echo "== fuzzing $target for ${seconds}s"
  if timeout $((seconds + 120)) "${fuzz_command[@]}" >"$log" 2>&1; then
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
