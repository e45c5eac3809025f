#!/usr/bin/env bash
# Builds everything and runs every test: once plainly, once with
# AddressSanitizer and UndefinedBehaviorSanitizer. Each run's results are
# left in BUILD/ctest-results*.xml (JUnit), for scripts/check-skips.sh. Then
# the programs are built once more with clang++, so that a fault only the
# other compiler sees cannot creep in; the tests stay on g++, and so do the
# DOS programs, which clang++ leaves out with the reason. Every build here
# treats warnings as errors. Each build and each test pass is named as it
# starts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
step() { echo "== $*"; }
for variant in plain sanitize; do
  dir=build/$variant
  flags=(-DBUILD_TESTING=ON -DDORLPRINT_WERROR=ON)
  [ "$variant" = sanitize ] && flags+=(-DDORLPRINT_SANITIZE=ON)
  step "build: $dir"
  scripts/build.sh "$dir" "${flags[@]}"
  rm -f "$dir"/ctest-results*.xml
  # The wine suite runs one test at a time, and wine's own processes slow
  # down unevenly when every core is busy: it goes apart from the rest. So
  # do the fault-injection runs, which keep every core busy under strace,
  # so that no other test's time limit is measured under that load. The
  # sanitized build has no Windows programs, so no wine pass.
  step "tests: $dir, all but the wine, USB VM and fault-injection suites"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE '^(faults|wine|usb)$' \
    --output-junit "$PWD/$dir/ctest-results.xml"
  if [ "$variant" != sanitize ]; then
    step "tests: $dir, the wine suite"
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L '^wine$' --output-junit "$PWD/$dir/ctest-results-wine.xml"
    # The USB printer VM runs the plain programs, on an otherwise idle
    # machine: its cases at a printer that takes each byte in its own
    # transfer time are the ones a busy machine would slow down most.
    step "tests: $dir, the USB printer VM suite"
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L '^usb$' --output-junit "$PWD/$dir/ctest-results-usb.xml"
  fi
  step "tests: $dir, the fault-injection suite"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L '^faults$' \
    --output-junit "$PWD/$dir/ctest-results-faults.xml"
done
step "build: build/clang, the programs with clang++"
scripts/build.sh build/clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DBUILD_TESTING=OFF -DDORLPRINT_WINDOWS=OFF -DDORLPRINT_WERROR=ON
