#!/usr/bin/env bash
# Builds everything and runs every test: once plainly, once with
# AddressSanitizer and UndefinedBehaviorSanitizer. Each run's results are
# left in BUILD/ctest-results*.xml (JUnit), for scripts/check-skips.sh. Then
# the programs are built once more with clang++, warnings as errors, so that
# a fault only the other compiler sees cannot creep in; the tests stay on
# g++, and so do the DOS programs, which clang++ leaves out with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
for variant in plain sanitize; do
  dir=build/$variant
  flags=(-DBUILD_TESTING=ON)
  [ "$variant" = sanitize ] && flags+=(-DDORLPRINT_SANITIZE=ON)
  scripts/build.sh "$dir" "${flags[@]}"
  rm -f "$dir"/ctest-results*.xml
  # The wine suite runs one test at a time, and wine's own processes slow
  # down unevenly when every core is busy: it goes apart from the rest. So
  # do the fault-injection runs, which keep every core busy under strace,
  # so that no other test's time limit is measured under that load.
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE '^(faults|wine)$' \
    --output-junit "$PWD/$dir/ctest-results.xml"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L '^wine$' --output-junit "$PWD/$dir/ctest-results-wine.xml"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L '^faults$' \
    --output-junit "$PWD/$dir/ctest-results-faults.xml"
done
scripts/build.sh build/clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DBUILD_TESTING=OFF -DDORLPRINT_WINDOWS=OFF
