#!/usr/bin/env bash
# Starts and stops the CUPS scheduler that the wine suite's printer queues
# live in: wine's winspool reaches it when CUPS_SERVER names it.
#
#   cups_scheduler.sh start DIR BACKEND QUEUE...  # cupsd with raw queues
#   cups_scheduler.sh stop DIR                    # cupsd ended, DIR gone
#
# Everything the scheduler uses (configuration, spool, logs, the queues'
# backend) is inside DIR, with no authentication, so no system scheduler,
# root login or administrator password is involved. BACKEND is installed as
# the backend `capture`, and each QUEUE keeps its job N in DIR/jobs/QUEUE.N.
# Once it answers, DIR/address holds its address (127.0.0.1:PORT) and
# DIR/cupsd.pid its process.
set -euo pipefail

readonly kStartTimeout=15  # seconds for cupsd to answer
readonly kStopTimeout=5    # seconds for cupsd to end before it is killed

usage='usage: cups_scheduler.sh start DIR BACKEND QUEUE... | stop DIR'
action=${1:?$usage}
dir=${2:?$usage}

find_tool() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; } ||
    { echo "$1 is not installed (Debian package $2)" >&2; exit 1; }
}

stop() {
  local pid
  pid=$(cat -- "$dir/cupsd.pid" 2>/dev/null) || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq $((kStopTimeout * 10))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# True when something already listens on TCP port $1 of any local address.
port_in_use() {
  local hex
  hex=$(printf ':%04X ' "$1")
  grep -q "$hex.* 0A " /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

write_configuration() {
  local port=$1 backend=$2
  rm -rf -- "$dir/server"
  mkdir -p "$dir/server/spool/tmp" "$dir/server/cache" "$dir/server/state" \
    "$dir/server/log" "$dir/server/bin/backend" "$dir/jobs"
  # The scheduler runs its helpers from ServerBin/daemon; only the backend is
  # the suite's own. Mode 0700 keeps it running as the scheduler's own user,
  # which can write into this private folder.
  ln -s /usr/lib/cups/daemon "$dir/server/bin/daemon"
  install -m 0700 "$backend" "$dir/server/bin/backend/capture"
  cat >"$dir/server/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel info
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultEncryption Never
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

# Starts cupsd on port $1 and waits until it answers; false when it does not.
try_port() {
  local port=$1 backend=$2
  write_configuration "$port" "$backend"
  # A session of its own, so that ctest's end of this script's process group
  # does not reach it; its output in a file, so that it holds no pipe of
  # ctest's open.
  setsid "$cupsd" -f -c "$dir/server/cupsd.conf" -s "$dir/server/cups-files.conf" \
    >"$dir/server/log/cupsd.out" 2>&1 </dev/null &
  echo $! >"$dir/cupsd.pid"
  local deadline=$((SECONDS + kStartTimeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || return 1
    if grep -q "Listening to 127.0.0.1:$port" "$dir/server/log/error_log" 2>/dev/null &&
       timeout 5 "$lpstat" -h "127.0.0.1:$port" -r >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  stop
  return 1
}

case $action in
  start)
    backend=${3:?$usage}
    shift 3
    cupsd=$(find_tool cupsd cups-daemon)
    lpstat=$(find_tool lpstat cups-client)
    lpadmin=$(find_tool lpadmin cups-client)
    stop
    rm -rf -- "$dir"
    mkdir -p -- "$dir"
    chmod 0700 "$dir"
    for _ in 1 2 3 4 5; do
      port=$((20000 + RANDOM % 40000))
      port_in_use "$port" && continue
      if try_port "$port" "$backend"; then
        for queue in "$@"; do
          timeout 10 "$lpadmin" -h "127.0.0.1:$port" -p "$queue" -E -v "capture:$dir/jobs/$queue" ||
            { echo "lpadmin could not make the queue $queue" >&2; stop; exit 1; }
        done
        echo "127.0.0.1:$port" >"$dir/address"
        echo "cupsd runs on 127.0.0.1:$port with the queues $*"
        exit 0
      fi
    done
    echo "cupsd could not be started; its output and log:" >&2
    tail -n 20 "$dir/server/log/cupsd.out" "$dir/server/log/error_log" >&2 2>/dev/null || true
    exit 1
    ;;
  stop)
    stop
    rm -rf -- "$dir"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
