#!/usr/bin/env bash
# Prints through a real CUPS scheduler: dorlprint, answered yes twice, sends
# its job to a raw queue with LPT1='|lp -h 127.0.0.1:PORT -d QUEUE -o raw'.
#
# The test starts its own cupsd with cups_scheduler.sh, on a free loopback
# port, with every file it uses (configuration, spool, logs, the queues'
# backend) in a temporary folder, and with no authentication, so no system
# scheduler, root login or administrator password is involved. Its one
# queue backend writes each job to a file of its own, so the test sees
# exactly what the spooler received and how many jobs.
#
# Cases:
#   1. accepted: dorlprint exits 0, its job is already queued when it
#      returns, the queue's output is exactly 1B 40 0F 1B 53 00 1B 33 14 in
#      one job, and what lp said ("request id is ...") comes on standard
#      error after dorlprint's name.
#   2. refused: a queue that does not accept jobs makes dorlprint exit with
#      57; its error report, lp's own words after dorlprint's name, then one
#      line that names the command come on standard error; no job reaches
#      it.
#
# Usage: spooler_test.sh DORLPRINT
# Exits 0 when every case passes, 1 when one fails, 77 (skipped) only when
# the scheduler cannot be started at all.
set -uo pipefail
shopt -s extglob nullglob

readonly kSkip=77
# DORLPRINT_TEST_TIME_SCALE stretches every time limit here, as in the test
# helpers (tests/time_scale.h); ctest hands the build's value on.
kTimeScale=${DORLPRINT_TEST_TIME_SCALE:-${DORLPRINT_TEST_TIME_SCALE_BUILT:-1}}
readonly kCommandTimeout=$((20 * kTimeScale))   # seconds for any one command of the test
readonly kJobTimeout=$((15 * kTimeScale))       # seconds for a queued job to reach its file

program=${1:?usage: spooler_test.sh DORLPRINT}
here=$(cd "$(dirname "$0")" && pwd)
failures=0
# shellcheck source=SCRIPTDIR/cups_scheduler.sh
source "$here/cups_scheduler.sh"

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

skip() {
  echo "SKIP: $*"
  exit "$kSkip"
}

cups_find_tool cupsd cups-daemon >/dev/null 2>&1 ||
  skip "the CUPS scheduler (cupsd, Debian package cups-daemon) is not installed"
for tool in lp lpadmin lpstat cupsreject; do
  cups_find_tool "$tool" cups-client >/dev/null 2>&1 || skip "$tool (Debian package cups-client) is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dorlprint-spooler.XXXXXX") || exit 1
chmod 0700 "$work"
# The scheduler's own folder: its configuration, spool, logs and jobs.
cups=$work/cups

cleanup() {
  cups_scheduler_stop "$cups"
  rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Its log at debug level, for the failures' report below.
cups_scheduler_start --debug "$cups" "$here/capture_backend" ||
  skip "the CUPS scheduler could not be started"
server=$(cat "$cups/address")
echo "cupsd runs on $server"

# Runs the whole command with a hard time limit; its output is the caller's.
bounded() {
  timeout -k 2 "$kCommandTimeout" "$@"
}

# The bytes of file $1 in hex, separated by blanks.
hex_bytes() {
  od -An -v -tx1 -- "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

make_queue() {
  bounded lpadmin -h "$server" -p "$1" -E -v "capture:$cups/jobs/$1" ||
    { fail "lpadmin could not create the queue $1"; return 1; }
}

# The number of jobs the scheduler knows for queue $1, whatever their state.
job_count() {
  bounded lpstat -h "$server" -W all -o "$1" 2>/dev/null | grep -c "^$1-"
}

# Runs dorlprint answered yes twice, printing to queue $1, with no
# controlling terminal so that its keys come from standard input. Sets
# status, and leaves its standard output and error in $work/$1.out and .err.
run_dorlprint() {
  local queue=$1
  printf 'y\ny\n' | LPT1="|lp -h $server -d $queue -o raw" LPT1_TIMEOUT=5 \
    timeout -k 2 "$kCommandTimeout" setsid -w "$program" >"$work/$queue.out" 2>"$work/$queue.err"
  status=$?
}

# Case 1: the job arrives whole, as one job, queued before dorlprint returns.
test_accepted() {
  local before=$failures
  make_queue accepted || return
  run_dorlprint accepted
  local jobs
  jobs=$(job_count accepted)
  [ "$status" -eq 0 ] || fail "accepted: exit status $status, expected 0"
  if [ "$(cat "$work/accepted.err")" != "dorlprint: request id is accepted-1 (0 file(s))" ]; then
    fail "accepted: standard error: $(cat "$work/accepted.err"), expected lp's request id after dorlprint's name"
  fi
  [ "$jobs" -eq 1 ] || fail "accepted: $jobs jobs queued when dorlprint returned, expected 1"

  local deadline=$((SECONDS + kJobTimeout))
  local -a files=()
  while [ "$SECONDS" -lt "$deadline" ]; do
    files=("$cups"/jobs/accepted.+([0-9]))
    [ "${#files[@]}" -gt 0 ] && break
    sleep 0.1
  done
  if [ "${#files[@]}" -eq 0 ]; then
    fail "accepted: no job reached the queue's output within ${kJobTimeout}s"
    return
  fi
  [ "${#files[@]}" -eq 1 ] || fail "accepted: ${#files[@]} jobs printed, expected 1"
  printf '\x1b\x40\x0f\x1b\x53\x00\x1b\x33\x14' >"$work/expected"
  if ! cmp -s "$work/expected" "${files[0]}"; then
    fail "accepted: the job holds $(hex_bytes "${files[0]}")," \
      "expected 1b 40 0f 1b 53 00 1b 33 14"
  fi
  [ "$failures" -eq "$before" ] && echo "ok: accepted: one job of exactly 1b 40 0f 1b 53 00 1b 33 14"
}

# Case 2: a queue that refuses jobs ends the run with status 57 and one line.
test_refused() {
  local before=$failures
  make_queue refused || return
  bounded cupsreject -h "$server" refused || { fail "cupsreject failed"; return; }
  run_dorlprint refused
  [ "$status" -eq 57 ] || fail "refused: exit status $status, expected 57"
  # With no terminal to show it on, the error report comes first; lp says
  # why in its own words, each line after dorlprint's name; then dorlprint
  # adds exactly one line that names the command.
  local own
  own=$(grep -v '^dorlprint: lp: ' "$work/refused.err")
  if ! grep -q '^dorlprint: lp: ' "$work/refused.err" || [ "$(grep -c '' <<<"$own")" -ne 2 ] ||
      [ "$(head -n 1 "$work/refused.err")" != "dorlprint: Error 57  at pgm-ctr: 183" ] ||
      ! grep -q "^dorlprint: LPT1 command .*-d refused.*: failed with exit status 1$" <<<"$own"; then
    fail "refused: expected lp's words and one line of dorlprint naming the command on standard error, got:" \
      "$(cat "$work/refused.err")"
  fi
  [ "$(job_count refused)" -eq 0 ] || fail "refused: the queue took a job"
  [ "$failures" -eq "$before" ] && echo "ok: refused: exit status 57, $(tail -n 1 <<<"$own")"
}

test_accepted
test_refused

if [ "$failures" -ne 0 ]; then
  echo "cupsd log (last lines):"
  grep -v 'cupsdSetBusyState\|\[Client' "$cups/server/log/error_log" | tail -n 30
  exit 1
fi
exit 0
