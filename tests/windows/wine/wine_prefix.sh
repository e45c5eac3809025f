#!/usr/bin/env bash
# Makes the wine prefix that every test of the wine suite runs its programs
# in, and takes it away again after the suite.
#
#   wine_prefix.sh create PREFIX   # a fresh prefix and a warm wineserver
#   wine_prefix.sh printers PREFIX CUPS_ADDRESS_FILE PROGRAM  # dorlprint.exe
#   wine_prefix.sh remove PREFIX   # its wineserver killed, the prefix gone
#
# `printers` runs PROGRAM --version with CUPS_SERVER set from the file: the
# first program that loads winspool while no other has it loaded copies the
# scheduler's queues into the prefix, and later ones take that list as it
# is. So the suite makes every queue first, then loads them here, before
# any test runs. A program that loads winspool is then kept waiting for the
# rest of the suite (its answers come from a FIFO that never gives one), so
# that no test's program is ever the first again and copies the queues
# afresh while another test prints to one of them.
#
# A prefix takes seconds and hundreds of megabytes to make, so the suite
# makes one per run and keeps a wineserver running for it: a program then
# starts in a twentieth of a second instead of most of one. The server is
# persistent only for kLinger seconds after the last program ends, so a run
# cut short before its clean-up leaves no server behind for long.
set -euo pipefail

# DORLPRINT_TEST_TIME_SCALE stretches every time limit here, as in the test
# helpers (tests/time_scale.h); ctest hands the build's value on.
readonly kTimeScale=${DORLPRINT_TEST_TIME_SCALE:-${DORLPRINT_TEST_TIME_SCALE_BUILT:-1}}
readonly kCreateTimeout=$((240 * kTimeScale))  # seconds for wineboot to make the prefix
readonly kLinger=60                           # seconds the server waits for the next program
readonly kKillTimeout=$((20 * kTimeScale))     # seconds for every wine process to end

usage='usage: wine_prefix.sh create|remove PREFIX | printers PREFIX CUPS_ADDRESS_FILE PROGRAM'
action=${1:?$usage}
prefix=${2:?$usage}
case $prefix in
  /*) ;;
  *) prefix=$PWD/$prefix ;;
esac

# The environment the tests run wine in: no display, no debug output, and
# neither Mono nor Gecko offered for download while the prefix is made.
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY WAYLAND_DISPLAY

for tool in wine wineboot wineserver setarch; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (Debian packages wine, wine64, util-linux)" >&2; exit 1; }
done

# The command that runs a wine program with the address space laid out the
# same way every run, as wine.sh.in explains: a service or a system
# process started here would otherwise fail now and then, silently, and so
# would every process it starts later in the suite.
fixed_layout=(setarch "$(uname -m)" -R)

# Ends the prefix's wineserver and with it every wine process of the prefix.
kill_server() {
  [ -d "$prefix" ] || return 0
  timeout "$kKillTimeout" wineserver -k 2>/dev/null || true
  timeout "$kKillTimeout" wineserver -w 2>/dev/null || true
}

case $action in
  create)
    kill_server
    rm -rf -- "$prefix"
    mkdir -p -- "$prefix"
    log=$prefix.log
    : >"$log"
    # Whatever step fails, its output is in the log: show it, since ctest
    # keeps only what the script itself prints.
    trap 'echo "making $prefix failed at line $LINENO; its log:" >&2; cat -- "$log" >&2' ERR
    # The suite's server starts first, in the empty prefix, and wineboot
    # makes the prefix inside it, so no server is swapped for another.
    # Killing wineboot's own server and then starting this one raced: a wine
    # process that starts in between starts a server of its own, and this
    # one then refuses to start. A server that still answers for the new
    # folder is ended first all the same, and a refused start is retried.
    for attempt in 1 2 3; do
      kill_server
      if wineserver "-p$kLinger" >>"$log" 2>&1 </dev/null; then
        break
      fi
      echo "wineserver would not start (attempt $attempt)" >>"$log"
      [ "$attempt" -lt 3 ] || false
    done
    # The system processes wineboot leaves running inherit its output; a
    # file keeps them from holding ctest's pipe open.
    timeout "$kCreateTimeout" "${fixed_layout[@]}" wineboot --init >>"$log" 2>&1 </dev/null
    timeout "$kKillTimeout" "${fixed_layout[@]}" wine cmd /c exit >>"$log" 2>&1 </dev/null
    trap - ERR
    # The prefix comes with no printer port; each test that needs one makes
    # dosdevices/lpt1 itself.
    rm -f -- "$prefix/dosdevices/lpt1"
    echo "made $prefix ($(du -sh -- "$prefix" | cut -f1)) with a wineserver waiting ${kLinger}s"
    ;;
  printers)
    address_file=${3:?$usage}
    program=${4:?$usage}
    CUPS_SERVER=$(cat -- "$address_file") timeout "$kKillTimeout" "${fixed_layout[@]}" wine "$program" --version >/dev/null 2>>"$prefix.log" </dev/null
    # Opened for reading and writing, the FIFO never ends and never blocks
    # the open; the holder's two printer bytes go to NUL. The server's kill
    # in `remove` ends it.
    rm -f -- "$prefix.hold"
    mkfifo -- "$prefix.hold"
    CUPS_SERVER=$(cat -- "$address_file") LPT1=NUL setsid "${fixed_layout[@]}" wine "$program" <>"$prefix.hold" >>"$prefix.log" 2>&1 &
    ;;
  remove)
    kill_server
    rm -rf -- "$prefix" "$prefix.log" "$prefix.hold"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
