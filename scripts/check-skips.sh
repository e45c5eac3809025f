#!/usr/bin/env bash
# CI installs every tool the tests use, so there no test may skip and no
# part be left out: reads what configure left out for want of a tool in each
# build folder (left-out.txt) and the results scripts/test.sh left there
# (ctest's JUnit files), and fails on every part left out and every skipped
# test but one. The sanitized build skips the start-up memory check on
# purpose: AddressSanitizer's runtime cannot start under the small data
# limit that test sets. It leaves out the Windows programs by choice, not
# for want of a tool, so left-out.txt does not name them.
#
#   scripts/check-skips.sh BUILD_DIR...
set -euo pipefail
cd "$(dirname "$0")/.."
# One JUnit file for each of scripts/test.sh's passes; the sanitized build
# has no Windows programs, and so no wine pass, and no USB printer VM pass,
# whose VM runs the plain programs.
readonly kResultFiles=(ctest-results.xml ctest-results-faults.xml)
readonly kWineResults=ctest-results-wine.xml
readonly kUsbResults=ctest-results-usb.xml
readonly kLeftOut=left-out.txt
readonly kSanitizedBuild=build/sanitize
readonly kSkippedUnderSanitizer=Programs.AFailedStartUpCheckWritesItsMessageAtTheTopAndLeavesTheCursor

unexpected=0
for dir in "$@"; do
  [ -f "$dir/$kLeftOut" ] || { echo "no $kLeftOut in $dir: was it configured?"; exit 1; }
  while IFS= read -r part; do
    echo "$dir: configure left out $part"
    unexpected=$((unexpected + 1))
  done <"$dir/$kLeftOut"
  files=("${kResultFiles[@]}")
  [ "$dir" = "$kSanitizedBuild" ] || files+=("$kWineResults" "$kUsbResults")
  results=("${files[@]/#/$dir/}")
  for file in "${results[@]}"; do
    [ -s "$file" ] || { echo "no test results in $file"; exit 1; }
  done
  # A skipped test is a testcase element with a skipped element inside.
  mapfile -t skipped < <(awk '
    /<testcase / { match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7) }
    /<skipped/ { print name }' "${results[@]}")
  for test in "${skipped[@]}"; do
    if [ "$dir" = "$kSanitizedBuild" ] && [ "$test" = "$kSkippedUnderSanitizer" ]; then
      echo "$dir: $test skipped, as it does under AddressSanitizer"
    else
      echo "$dir: $test was skipped"
      unexpected=$((unexpected + 1))
    fi
  done
done
if [ "$unexpected" -ne 0 ]; then
  echo "$unexpected tests were skipped or parts left out; here every tool they need is installed"
  exit 1
fi
echo "no test was skipped"
