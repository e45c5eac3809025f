#!/usr/bin/env bash
# Prints through a real CUPS scheduler: dorlprint, answered yes twice, sends
# its job to a raw queue with LPT1='|lp -h 127.0.0.1:PORT -d QUEUE -o raw'.
#
# The test starts its own cupsd on a free loopback port, with every file it
# uses (configuration, spool, logs, the queues' backend) in a temporary
# folder, and with no authentication, so no system scheduler, root login or
# administrator password is involved. Its one queue backend writes each job
# to a file of its own, so the test sees exactly what the spooler received
# and how many jobs.
#
# Cases:
#   1. accepted: dorlprint exits 0, its job is already queued when it
#      returns, the queue's output is exactly 1B 40 0F 1B 53 00 1B 33 14 in
#      one job, and what lp said ("request id is ...") comes on standard
#      error after dorlprint's name.
#   2. refused: a queue that does not accept jobs makes dorlprint exit with
#      57; lp's own words come on standard error after dorlprint's name,
#      then one line that names the command; no job reaches it.
#
# Usage: spooler_test.sh DORLPRINT
# Exits 0 when every case passes, 1 when one fails, 77 (skipped) only when
# the scheduler cannot be started at all.
set -uo pipefail
shopt -s extglob nullglob

readonly kSkip=77
readonly kCommandTimeout=20   # seconds for any one command of the test
readonly kJobTimeout=15       # seconds for a queued job to reach its file
readonly kStartTimeout=15     # seconds for cupsd to answer

program=${1:?usage: spooler_test.sh DORLPRINT}
here=$(cd "$(dirname "$0")" && pwd)
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

skip() {
  echo "SKIP: $*"
  exit "$kSkip"
}

find_tool() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; }
}

cupsd=$(find_tool cupsd) || skip "the CUPS scheduler (cupsd, Debian package cups-daemon) is not installed"
for tool in lp lpadmin lpstat cupsreject; do
  find_tool "$tool" >/dev/null || skip "$tool (Debian package cups-client) is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dorlprint-spooler.XXXXXX") || exit 1
chmod 0700 "$work"
cupsd_pid=

stop_cupsd() {
  [ -n "$cupsd_pid" ] || return 0
  kill -TERM "$cupsd_pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$cupsd_pid" 2>/dev/null
  wait "$cupsd_pid" 2>/dev/null
  cupsd_pid=
}

cleanup() {
  stop_cupsd
  rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# True when something already listens on TCP port $1 of any local address.
port_in_use() {
  local hex
  hex=$(printf ':%04X ' "$1")
  grep -q "$hex.* 0A " /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Writes the scheduler's configuration for port $1 into $work.
write_configuration() {
  local port=$1
  rm -rf -- "$work/server"
  mkdir -p "$work/server/spool/tmp" "$work/server/cache" "$work/server/state" \
    "$work/server/log" "$work/server/bin/backend" "$work/jobs"
  # The scheduler runs its helpers from ServerBin/daemon; only the backend is
  # the test's own. Mode 0700 keeps it running as the scheduler's own user,
  # which can write into this private folder.
  ln -s /usr/lib/cups/daemon "$work/server/bin/daemon"
  install -m 0700 "$here/capture_backend" "$work/server/bin/backend/capture"
  cat >"$work/server/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel debug
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultEncryption Never
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$work/server/cups-files.conf" <<EOF
ServerBin $work/server/bin
RequestRoot $work/server/spool
TempDir $work/server/spool/tmp
CacheDir $work/server/cache
StateDir $work/server/state
AccessLog $work/server/log/access_log
ErrorLog $work/server/log/error_log
PageLog $work/server/log/page_log
EOF
}

# Starts cupsd on port $1 and waits until it answers; false when it does not.
start_cupsd() {
  local port=$1
  write_configuration "$port"
  "$cupsd" -f -c "$work/server/cupsd.conf" -s "$work/server/cups-files.conf" \
    >"$work/server/log/cupsd.out" 2>&1 </dev/null &
  cupsd_pid=$!
  local deadline=$((SECONDS + kStartTimeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$cupsd_pid" 2>/dev/null || { wait "$cupsd_pid" 2>/dev/null; cupsd_pid=; return 1; }
    if grep -q "Listening to 127.0.0.1:$port" "$work/server/log/error_log" 2>/dev/null &&
       timeout "$kCommandTimeout" lpstat -h "127.0.0.1:$port" -r >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  stop_cupsd
  return 1
}

server=
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  port_in_use "$port" && continue
  if start_cupsd "$port"; then
    server=127.0.0.1:$port
    break
  fi
done
if [ -z "$server" ]; then
  echo "cupsd output and log:"
  tail -n 20 "$work/server/log/cupsd.out" "$work/server/log/error_log" 2>/dev/null
  skip "the CUPS scheduler could not be started"
fi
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
  bounded lpadmin -h "$server" -p "$1" -E -v "capture:$work/jobs/$1" ||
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
    files=("$work"/jobs/accepted.+([0-9]))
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
  # lp says why in its own words, each line after dorlprint's name; then
  # dorlprint adds exactly one line that names the command.
  local own
  own=$(grep -v '^dorlprint: lp: ' "$work/refused.err")
  if ! grep -q '^dorlprint: lp: ' "$work/refused.err" || [ "$(grep -c '' <<<"$own")" -ne 1 ] ||
      ! grep -q "^dorlprint: LPT1 command .*-d refused.*: failed with exit status 1$" <<<"$own"; then
    fail "refused: expected lp's words and one line of dorlprint naming the command on standard error, got:" \
      "$(cat "$work/refused.err")"
  fi
  [ "$(job_count refused)" -eq 0 ] || fail "refused: the queue took a job"
  [ "$failures" -eq "$before" ] && echo "ok: refused: exit status 57, $own"
}

test_accepted
test_refused

if [ "$failures" -ne 0 ]; then
  echo "cupsd log (last lines):"
  grep -v 'cupsdSetBusyState\|\[Client' "$work/server/log/error_log" | tail -n 30
  exit 1
fi
exit 0
