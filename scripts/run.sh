#!/usr/bin/env bash
# Builds the programs and runs the real dorlprint dialogue in this terminal,
# with printer port 1 (LPT1) going to a capture file instead of a printer;
# then shows the bytes the printer would have received, in hex.
#
# Without a terminal on standard input (a pipe, /dev/null, CI) the answers
# are read from standard input, and at its end every question is answered
# with Enter, so the run never waits: `scripts/run.sh </dev/null` sends the
# reset sequence alone, `printf 'y\ny\n' | scripts/run.sh` all nine bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the build tools and the terminfo library: the run needs none of the
# tests' tools, and the build without tests looks for none of them.
scripts/deps.sh build posix
build=${BUILD_DIR:-build/run}
scripts/build.sh "$build" -DBUILD_TESTING=OFF -- --target dorlprint nodorlprint >/dev/null
capture="$build/lpt1-capture.prn"
: >"$capture"
status=0
LPT1="$capture" "$build/platform/posix/dorlprint" || status=$?
echo
echo "dorlprint ended with exit status $status."
echo "Printer port 1 (LPT1=$capture) received $(wc -c <"$capture") bytes:"
od -An -tx1 -v "$capture"
