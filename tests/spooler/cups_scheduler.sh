#!/usr/bin/env bash
# Starts and stops a CUPS scheduler of the tests' own, on a free loopback
# port, for the tests that print through a real spooler.
#
#   cups_scheduler.sh start [--debug] DIR BACKEND [QUEUE...]  # cupsd with raw queues
#   cups_scheduler.sh stop DIR                                # cupsd ended, DIR gone
#
# Everything the scheduler uses (configuration, spool, logs, the queues'
# backend) is inside DIR, with no authentication, so no system scheduler,
# root login or administrator password is involved. BACKEND is installed as
# the backend `capture`, and each QUEUE, with the device capture:DIR/jobs/QUEUE,
# keeps its job N in DIR/jobs/QUEUE.N. Once it answers, DIR/address holds its
# address (127.0.0.1:PORT) and DIR/cupsd.pid its process. --debug logs at
# LogLevel debug and keeps each job's files in the spool, for a test that
# shows the log when it fails.
#
# Run as a command, the script starts cupsd in a session of its own, so that
# it outlives the script: a suite starts it in one test and stops it in
# another. A test that runs from start to stop itself sources the script and
# calls cups_scheduler_start and cups_scheduler_stop, with the same
# arguments: cupsd is then the test's own child, in its process group, so
# whatever ends the test (ctest's time limit among them) ends cupsd too.

# DORLPRINT_TEST_TIME_SCALE stretches every time limit here, as in the test
# helpers (tests/time_scale.h); ctest hands the build's value on.
readonly kTimeScale=${DORLPRINT_TEST_TIME_SCALE:-${DORLPRINT_TEST_TIME_SCALE_BUILT:-1}}
readonly kCupsStartTimeout=$((15 * kTimeScale))  # seconds for cupsd to answer
readonly kCupsStopTimeout=$((5 * kTimeScale))    # seconds for cupsd to end before it is killed
readonly kCupsToolTimeout=$((10 * kTimeScale))   # seconds for one lpstat or lpadmin

# The path of tool $1, or false with the Debian package $2 named.
cups_find_tool() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; } ||
    { echo "$1 is not installed (Debian package $2)" >&2; return 1; }
}

# True while process $1 runs; a process that has ended but that no one has
# reaped yet (one whose parent went away) has ended too.
cups_running() {
  local state
  state=$(sed 's/.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null) || return 1
  [ "$state" != Z ]
}

# Ends the scheduler of DIR $1, if one runs.
cups_scheduler_stop() {
  local dir=$1 pid
  pid=$(cat -- "$dir/cupsd.pid" 2>/dev/null) || return 0
  rm -f -- "$dir/cupsd.pid"
  if kill -TERM "$pid" 2>/dev/null; then
    for _ in $(seq $((kCupsStopTimeout * 10))); do
      cups_running "$pid" || break
      sleep 0.1
    done
    if cups_running "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  fi
  # Reaps it when it is this shell's child; otherwise there is nothing to wait for.
  wait "$pid" 2>/dev/null || true
}

# For a test that sources this script: makes its own folder, $work (mode
# 0700, named after $1), with the scheduler's folder, $cups, inside, and
# stops the scheduler and removes the folder on every exit.
cups_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || exit 1
  chmod 0700 "$work"
  cups=$work/cups
  trap 'cups_scheduler_stop "$cups"; rm -rf -- "$work"' EXIT
  trap 'exit 1' INT TERM HUP
}

# True when something already listens on TCP port $1 of any local address.
cups_port_in_use() {
  local hex
  hex=$(printf ':%04X ' "$1")
  grep -q "$hex.* 0A " /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Writes the configuration for DIR $1, port $2 and backend $3; $4 is yes
# for --debug.
cups_write_configuration() {
  local dir=$1 port=$2 backend=$3 debug=$4 log_level=info extra=
  if [ "$debug" = yes ]; then
    log_level=debug
    extra=$'\nPreserveJobFiles Yes'
  fi
  rm -rf -- "$dir/server"
  mkdir -p "$dir/server/spool/tmp" "$dir/server/cache" "$dir/server/state" \
    "$dir/server/log" "$dir/server/bin/backend" "$dir/jobs" || return 1
  # The scheduler runs its helpers from ServerBin/daemon; only the backend is
  # the tests' own. Mode 0700 keeps it running as the scheduler's own user,
  # which can write into this private folder.
  ln -s /usr/lib/cups/daemon "$dir/server/bin/daemon" || return 1
  install -m 0700 "$backend" "$dir/server/bin/backend/capture" || return 1
  cat >"$dir/server/cupsd.conf" <<EOF || return 1
Listen 127.0.0.1:$port
LogLevel $log_level
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultEncryption Never$extra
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
  cat >"$dir/server/cups-files.conf" <<EOF
ServerBin $dir/server/bin
RequestRoot $dir/server/spool
TempDir $dir/server/spool/tmp
CacheDir $dir/server/cache
StateDir $dir/server/state
AccessLog $dir/server/log/access_log
ErrorLog $dir/server/log/error_log
PageLog $dir/server/log/page_log
EOF
}

# Starts cupsd for DIR $1 on port $2 and waits until it answers; false when
# it does not. $3 is yes to start it in a session of its own.
cups_try_port() {
  local dir=$1 port=$2 own_session=$3 pid
  local -a launcher=()
  # A session of its own, so that ctest's end of the script's process group
  # does not reach it; its output in a file, so that it holds no pipe of
  # ctest's open.
  [ "$own_session" = yes ] && launcher=(setsid)
  "${launcher[@]}" "$cups_cupsd" -f -c "$dir/server/cupsd.conf" -s "$dir/server/cups-files.conf" \
    >"$dir/server/log/cupsd.out" 2>&1 </dev/null &
  pid=$!
  echo "$pid" >"$dir/cupsd.pid"
  local deadline=$((SECONDS + kCupsStartTimeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    cups_running "$pid" || { cups_scheduler_stop "$dir"; return 1; }
    if grep -q "Listening to 127.0.0.1:$port" "$dir/server/log/error_log" 2>/dev/null &&
       timeout "$kCupsToolTimeout" "$cups_lpstat" -h "127.0.0.1:$port" -r >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  cups_scheduler_stop "$dir"
  return 1
}

# cups_scheduler_start [--debug] DIR BACKEND [QUEUE...]: see the top of the
# file. Makes DIR afresh; false, with the reason on standard error and no
# scheduler left, when the scheduler or a queue could not be made.
cups_scheduler_start() {
  local debug=no own_session=no
  while [ $# -gt 0 ]; do
    case $1 in
      --debug) debug=yes ;;
      --own-session) own_session=yes ;;  # the command's own choice
      *) break ;;
    esac
    shift
  done
  [ $# -ge 2 ] || { echo 'usage: cups_scheduler_start [--debug] DIR BACKEND [QUEUE...]' >&2; return 2; }
  local dir=$1 backend=$2 port queue
  shift 2
  cups_cupsd=$(cups_find_tool cupsd cups-daemon) &&
    cups_lpstat=$(cups_find_tool lpstat cups-client) &&
    cups_lpadmin=$(cups_find_tool lpadmin cups-client) || return 1
  cups_scheduler_stop "$dir"
  rm -rf -- "$dir"
  mkdir -p -- "$dir" && chmod 0700 "$dir" || return 1
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    cups_port_in_use "$port" && continue
    cups_write_configuration "$dir" "$port" "$backend" "$debug" || return 1
    if cups_try_port "$dir" "$port" "$own_session"; then
      for queue in "$@"; do
        timeout "$kCupsToolTimeout" "$cups_lpadmin" -h "127.0.0.1:$port" -p "$queue" -E -v "capture:$dir/jobs/$queue" ||
          { echo "lpadmin could not make the queue $queue" >&2; cups_scheduler_stop "$dir"; return 1; }
      done
      echo "127.0.0.1:$port" >"$dir/address"
      return 0
    fi
  done
  echo "cupsd could not be started; its output and log:" >&2
  tail -n 20 "$dir/server/log/cupsd.out" "$dir/server/log/error_log" >&2 2>/dev/null || true
  return 1
}

# Run as a command rather than sourced.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  usage='usage: cups_scheduler.sh start [--debug] DIR BACKEND [QUEUE...] | stop DIR'
  action=${1:?$usage}
  shift
  case $action in
    start)
      cups_scheduler_start --own-session "$@"
      [ "$1" = --debug ] && shift
      dir=$1
      shift 2
      echo "cupsd runs on $(cat -- "$dir/address") with the queues $*"
      ;;
    stop)
      dir=${1:?$usage}
      cups_scheduler_stop "$dir"
      rm -rf -- "$dir"
      ;;
    *)
      echo "$usage" >&2
      exit 2
      ;;
  esac
fi
