#!/usr/bin/env bash
# Runs the CPU tests on the DOS programs of PROGRAM_DIR, or skips them (exit
# status 77, which ctest counts as a skip) when Node or the emulator package
# is missing: scripts/deps.sh cpu installs both.
#
#   tests/cpu/run_cpu_tests.sh PROGRAM_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
readonly kSkip=77
command -v node >/dev/null || { echo "skipped: node is not installed"; exit $kSkip; }
[ -f "$here/node_modules/emulators/package.json" ] ||
  { echo "skipped: the emulators package is not installed (scripts/deps.sh cpu)"; exit $kSkip; }
export DORLPRINT_DOS_PROGRAM_DIR=${1:?usage: run_cpu_tests.sh PROGRAM_DIR}
exec node --test "$here/cpu_test.mjs"
