#!/usr/bin/env bash
# LPT1=cups:NAME through a real CUPS scheduler: the programs send one raw
# job themselves and follow it. The test starts its own cupsd on a free
# loopback port (cups_scheduler.sh), with queues whose backend plays a
# printer (scripted_backend), and points the programs at it with
# CUPS_SERVER.
#
# Cases, each a queue (the backend's part by the queue's name):
#   printed     0, and the job holds exactly what dorlprint sent
#   paper       27 at the bound: media-empty-error
#   offline     24 at the bound: offline-report
#   slow        24 at the bound, naming the job so it can be cancelled
#   abort       backend fails under abort-job: 57, the job aborted
#   retry       backend fails under retry-job: 57, the job held
#   stop        backend fails under stop-printer: 57, the queue stopped
#   stopped     a stopped queue: 57 with its message, no job made
#   rejecting   a queue that accepts no jobs: 57 with its message, no job
#   missing     no such queue: 24
#   no queue named after cups: (57), and a libcups that cannot be loaded (24)
#   slowterm: SIGTERM while a job is followed ends the run at once; the job stays
#   slowstuck: the same while the scheduler has stopped answering (SIGSTOP);
#     and SIGTERM while the run waits for the stopped scheduler's first answer;
#     at the bound there, a time-out that says no answer came
#   slowgone: the queue deleted while its job is followed: 57 at once
#   LPT1 unset with no printer device: the line names the queues
#   the status of a ready, an out-of-paper, a stopped and a missing queue,
#   as --status asks it (CUPS_STATUS_PROBE)
#
# Usage: cups_queue_test.sh DORLPRINT NODORLPRINT CUPS_STATUS_PROBE
# Exits 0 when every case passes, 1 when one fails, 77 (skipped) only when
# the scheduler cannot be started at all.
set -uo pipefail
shopt -s nullglob

readonly kSkip=77
kTimeScale=${DORLPRINT_TEST_TIME_SCALE:-${DORLPRINT_TEST_TIME_SCALE_BUILT:-1}}
readonly kCommandTimeout=$((20 * kTimeScale))  # seconds for any one command of the test
readonly kBound=2                              # LPT1_TIMEOUT of the runs whose job never ends
readonly kPromptEnd=$((2 * kTimeScale))         # seconds a SIGTERM may take to end the run

usage='usage: cups_queue_test.sh DORLPRINT NODORLPRINT CUPS_STATUS_PROBE'
dorlprint=${1:?$usage}
nodorlprint=${2:?$usage}
status_probe=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
failures=0
# shellcheck source=SCRIPTDIR/cups_scheduler.sh
source "$here/cups_scheduler.sh"

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cups_find_tool cupsd cups-daemon >/dev/null 2>&1 || { echo "SKIP: cupsd (cups-daemon) is not installed"; exit "$kSkip"; }
for tool in lpadmin lpstat cupsreject cupsdisable; do
  cups_find_tool "$tool" cups-client >/dev/null 2>&1 || { echo "SKIP: $tool (cups-client) is not installed"; exit "$kSkip"; }
done

cups_work_folder dorlprint-cups

readonly queues=(printed paper offline slow abort retry stop stopped rejecting slowterm slowstuck slowgone)
cups_scheduler_start --debug "$cups" "$here/scripted_backend" "${queues[@]}" ||
  { echo "SKIP: the CUPS scheduler could not be started"; exit "$kSkip"; }
server=$(cat "$cups/address")
echo "cupsd runs on $server"
export CUPS_SERVER=$server
# No user's client.conf may point elsewhere.
export HOME=$work

admin() { timeout "$kCommandTimeout" "$@" -h "$server" || fail "$* failed"; }
admin lpadmin -p abort -o printer-error-policy=abort-job
admin lpadmin -p retry -o printer-error-policy=retry-job
admin lpadmin -p stop -o printer-error-policy=stop-printer
admin cupsdisable -r 'out for lunch' stopped
admin cupsreject -r 'closed for repairs' rejecting

# The jobs the scheduler knows for queue $1, whatever their state.
job_count() { timeout "$kCommandTimeout" lpstat -h "$server" -W all -o "$1" 2>/dev/null | grep -c "^$1-"; }

# Runs program $1 to LPT1 $2 with LPT1_TIMEOUT $3, answered yes twice, with
# no controlling terminal; sets status, report (the error report, which a
# failed run with no terminal to show it on writes first on standard error)
# and err (the rest of its standard error: the port's lines).
run() {
  printf 'y\ny\n' | LPT1=$2 LPT1_TIMEOUT=$3 timeout -k 2 "$kCommandTimeout" setsid -w "$1" >"$work/out" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  report=""
  if [[ $err =~ ^[a-z]+:\ Error\ [0-9]+\ \ at\ pgm-ctr:\ [0-9]+ ]]; then
    report=${err%%$'\n'*}
    if [[ $err == *$'\n'* ]]; then err=${err#*$'\n'}; else err=""; fi
  fi
}

# Case printed: the job arrives whole, and the run waited for it.
run "$dorlprint" cups:printed 10
[ "$status" -eq 0 ] || fail "printed: exit status $status, expected 0 ($err)"
[ -z "$err" ] || fail "printed: standard error: $err"
jobs=("$cups"/jobs/printed.*)
if [ "${#jobs[@]}" -ne 1 ]; then
  fail "printed: ${#jobs[@]} jobs printed when dorlprint returned, expected 1"
else
  printf '\x1b\x40\x0f\x1b\x53\x00\x1b\x33\x14' >"$work/expected"
  cmp -s "$work/expected" "${jobs[0]}" ||
    fail "printed: the job holds $(od -An -v -tx1 "${jobs[0]}"), expected 1b 40 0f 1b 53 00 1b 33 14"
fi

# The cases that end with an error: queue, LPT1_TIMEOUT, status, the words
# after "nodorlprint: LPT1 cups:QUEUE: " (an extended regular expression;
# N is the job's number), and how many jobs the queue keeps (a run that
# fails before its job is made leaves none).
cases=(
  "paper|$kBound|27|job paper-N not printed within $kBound s \(LPT1_TIMEOUT\): the printer is out of paper; it stays queued \(cancel paper-N removes it\)|1"
  "offline|$kBound|24|job offline-N not printed within $kBound s \(LPT1_TIMEOUT\): the printer is off line; it stays queued \(cancel offline-N removes it\)|1"
  "slow|$kBound|24|job slow-N not printed within $kBound s \(LPT1_TIMEOUT\): still under way; it stays queued \(cancel slow-N removes it\)|1"
  "abort|10|57|job abort-N was aborted: the printer jammed|1"
  "retry|10|57|job retry-N is held \(cancel retry-N removes it\): the printer jammed|1"
  "stop|10|57|the queue is stopped, job stop-N waits in it \(cancel stop-N removes it\): the printer jammed|1"
  "stopped|10|57|the queue is stopped: out for lunch|0"
  "rejecting|10|57|the queue accepts no jobs: closed for repairs|0"
  "missing|10|24|CUPS has no such queue|0"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r queue bound expected words kept <<<"$entry"
  run "$nodorlprint" "cups:$queue" "$bound"
  [ "$status" -eq "$expected" ] || fail "$queue: exit status $status, expected $expected ($err)"
  [[ $report == "nodorlprint: Error $expected  at pgm-ctr: "* ]] ||
    fail "$queue: error report '$report', expected error $expected"
  pattern="^nodorlprint: LPT1 cups:$queue: ${words//N/[0-9]+}\$"
  if ! grep -Eq "$pattern" <<<"$err" || [ "$(grep -c '' <<<"$err")" -ne 1 ]; then
    fail "$queue: standard error: '$err', expected one line matching $pattern"
  fi
  [ "$queue" = missing ] || [ "$(job_count "$queue")" -eq "$kept" ] ||
    fail "$queue: the queue keeps $(job_count "$queue") jobs, expected $kept"
done

# No queue named, and a libcups that cannot be loaded (an empty file found
# first): refused, and not reached, before any job is made.
run "$nodorlprint" 'cups: ' 10
if [ "$status" -ne 57 ] || [ "$err" != "nodorlprint: LPT1 names no queue after 'cups:'" ]; then
  fail "no queue named: exit status $status, standard error '$err'"
fi
mkdir -p "$work/broken" && : >"$work/broken/libcups.so.2"
LD_LIBRARY_PATH=$work/broken run "$nodorlprint" cups:printed 10
if [ "$status" -ne 24 ] ||
   ! grep -Eq '^nodorlprint: LPT1 cups:printed: needs libcups\.so\.2 \(Debian package libcups2\): .+$' <<<"$err"; then
  fail "no libcups: exit status $status, standard error '$err'"
fi

# SIGTERM while the job of queue $1 is followed: the run ends at once, the
# job stays. With $2 = stuck, the scheduler has stopped answering first, so
# that the run waits in a request to it; with $2 = stuck-at-once, it has
# stopped before the run starts, which then waits for its first answer and
# makes no job.
sigterm_while_followed() {
  local queue=$1 stuck=${2:-} pid ended=no scheduler jobs_kept=1
  scheduler=$(cat "$cups/cupsd.pid")
  if [ "$stuck" = stuck-at-once ]; then
    jobs_kept=$(job_count "$queue")
    kill -STOP "$scheduler"
  fi
  LPT1=cups:$queue LPT1_TIMEOUT=60 setsid "$nodorlprint" </dev/null >/dev/null 2>"$work/err" &
  pid=$!
  if [ "$stuck" = stuck-at-once ]; then
    sleep 0.5
  else
    for _ in $(seq 100); do
      [ "$(job_count "$queue")" -gt 0 ] && break
      sleep 0.1
    done
    sleep 0.3
  fi
  if [ "$stuck" = stuck ]; then
    kill -STOP "$scheduler"
    sleep 0.5
  fi
  kill -TERM "$pid"
  for _ in $(seq $((kPromptEnd * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      ended=yes
      break
    fi
    sleep 0.1
  done
  if [ "$ended" = no ]; then
    fail "$queue: the run still waits ${kPromptEnd}s after SIGTERM"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  [ -n "$stuck" ] && kill -CONT "$scheduler"
  [ "$status" -eq 143 ] || fail "$queue $stuck: exit status $status, expected 143 ($(cat "$work/err"))"
  [ "$(job_count "$queue")" -eq "$jobs_kept" ] ||
    fail "$queue $stuck: the queue keeps $(job_count "$queue") jobs, expected $jobs_kept"
}
sigterm_while_followed slowterm
sigterm_while_followed slowstuck stuck
sigterm_while_followed slowstuck stuck-at-once

# A scheduler that has stopped answering, at the bound: a time-out that
# says no answer came.
scheduler=$(cat "$cups/cupsd.pid")
kill -STOP "$scheduler"
run "$nodorlprint" cups:slowstuck 1
kill -CONT "$scheduler"
if [ "$status" -ne 24 ] || [ "$err" != "nodorlprint: LPT1 cups:slowstuck: CUPS does not answer: no answer within 1 s" ]; then
  fail "stopped scheduler: exit status $status, standard error '$err'"
fi

# LPT1 unset and no printer device: the line names the queues.
if [ -e /dev/usb/lp0 ] || [ -e /dev/lp0 ]; then
  echo "skipped: the default device's line, since this machine has a printer device"
else
  run "$nodorlprint" "" 10
  [ "$status" -eq 24 ] || fail "default device: exit status $status, expected 24"
  # As many names as the line has room for, in CUPS's order (by name), then
  # how many more there are.
  mapfile -t sorted < <(printf '%s\n' "${queues[@]}" | sort)
  lead="nodorlprint: LPT1 /dev/usb/lp0: does not exist, nor does /dev/lp0; CUPS has the queues "
  shown=${err#"$lead"}
  more=0
  if [[ $shown =~ ^(.*)\ and\ ([0-9]+)\ more$ ]]; then
    shown=${BASH_REMATCH[1]}
    more=${BASH_REMATCH[2]}
  fi
  IFS=, read -r -a names <<<"${shown//, /,}"
  expected_names=$(printf 'LPT1=cups:%s,' "${sorted[@]:0:${#names[@]}}")
  if [ "${err:0:${#lead}}" != "$lead" ] || [ "$(printf '%s,' "${names[@]}")" != "$expected_names" ] ||
     [ $((${#names[@]} + more)) -ne "${#queues[@]}" ]; then
    fail "default device: standard error: '$err', expected the ${#queues[@]} queues after '$lead'"
  fi
fi

# The queue's status: its lines, then the BIOS status a byte would get
# (0x90 accepted, 0x20 out of paper, 0x08 an I/O error, 0x01 a time-out).
# The paper queue still holds its job, and says so.
status_cases=(
  "printed|state: idle, accepting jobs;reasons: none;status 0x90"
  "paper|state: printing, accepting jobs;reasons: media-empty-error;status 0x20"
  "stopped|state: stopped, accepting jobs;reasons: paused;message: out for lunch;status 0x08"
  "missing|state: cannot be asked: CUPS has no such queue;status 0x01"
)
for entry in "${status_cases[@]}"; do
  IFS='|' read -r queue lines <<<"$entry"
  expected="LPT1: cups:$queue, a CUPS queue;$lines"
  said=$(timeout "$kCommandTimeout" "$status_probe" "$queue" 2>&1 | paste -sd ';')
  [ "$said" = "$expected" ] || fail "status of $queue: '$said', expected '$expected'"
done

# The queue deleted while its job is followed: the job went with it, an
# I/O error at once rather than at the bound.
(sleep 1 && timeout "$kCommandTimeout" lpadmin -h "$server" -x slowgone) &
deleter=$!
started=$SECONDS
run "$nodorlprint" cups:slowgone 60
wait "$deleter" || fail "slowgone: lpadmin -x failed"
[ "$status" -eq 57 ] || fail "slowgone: exit status $status, expected 57 ($err)"
[[ $err =~ ^nodorlprint:\ LPT1\ cups:slowgone:\ job\ slowgone-[0-9]+:\ the\ queue\ was\ deleted,\ and\ the\ job\ with\ it$ ]] ||
  fail "slowgone: standard error: '$err'"
[ $((SECONDS - started)) -lt 30 ] || fail "slowgone: the run waited $((SECONDS - started)) s, towards its bound"

if [ "$failures" -ne 0 ]; then
  echo "cupsd log (last lines):"
  grep -v 'cupsdSetBusyState\|\[Client' "$cups/server/log/error_log" | tail -n 30
  exit 1
fi
echo "ok: every CUPS queue case"
exit 0
