#!/usr/bin/env bash
# Builds everything and runs every test: once plainly, once with
# AddressSanitizer and UndefinedBehaviorSanitizer. Each run's results are
# left in BUILD/ctest-results*.xml (JUnit), for scripts/check-skips.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
for variant in plain sanitize; do
  dir=build/$variant
  flags=(-DBUILD_TESTING=ON)
  [ "$variant" = sanitize ] && flags+=(-DDORLPRINT_SANITIZE=ON)
  scripts/build.sh "$dir" "${flags[@]}"
  rm -f "$dir"/ctest-results*.xml
  # The fault-injection runs keep every core busy under strace; they go
  # apart, so that no other test's time limit is measured under that load.
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE faults --output-junit "$PWD/$dir/ctest-results.xml"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L faults --output-junit "$PWD/$dir/ctest-results-faults.xml"
done
