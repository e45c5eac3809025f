#!/usr/bin/env bash
# Builds everything and runs every test: once plainly, once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
for variant in plain sanitize; do
  dir=build/$variant
  flags=()
  [ "$variant" = sanitize ] && flags=(-DDORLPRINT_SANITIZE=ON)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
