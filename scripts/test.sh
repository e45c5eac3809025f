#!/usr/bin/env bash
# Builds everything and runs every test: once plainly, once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
for variant in plain sanitize; do
  dir=build/$variant
  flags=()
  [ "$variant" = sanitize ] && flags=(-DDORLPRINT_SANITIZE=ON)
  scripts/build.sh "$dir" "${flags[@]}"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
done
