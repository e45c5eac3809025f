#!/usr/bin/env bash
# The POSIX host's figures, measured on the real programs in a
# pseudo-terminal, with their goals: processor time while a prompt waits 5 s
# (under 10 ms), the bytes written to an 80x25 terminal by a full run
# answered yes twice (under 1,000), and the instructions callgrind counts
# for a whole nodorlprint run (at most 1.35 times the yardstick), a whole
# two-yes dorlprint run (at most 1.5 times) and one typed key (under
# 20,000). The yardstick is the least C program that makes the same screen
# and printer writes and, as any terminfo program must, loads libtinfo and
# reads the terminal's entry; the same program without terminfo and the
# shell one-liner a user could type instead are shown beside it.
# Exits 0 when every goal holds; otherwise names each goal missed and exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
# The build, the POSIX programs, the test tools (libvterm reads the
# screen) and callgrind; nothing of DOS, Windows or the packages.
scripts/deps.sh build posix tests bench
build=${BUILD_DIR:-build/bench}
scripts/build.sh "$build" -- --target posix_bench >/dev/null
"$build/tests/posix/posix_bench"
