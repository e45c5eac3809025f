#!/bin/busybox sh
# The test VM's init: loads the USB printer stack (usblp on the host side,
# the f_printer gadget on dummy_hcd for the printer's side), runs every case
# and writes what it saw on the second serial port, one line a fact:
#
#   case NAME statuses=S,S,... sent=BYTES got=BYTES same=1|0
#   text NAME LINE                 a line the last run wrote (stderr, and
#                                  stdout for --status)
#   broken REASON                  the stack did not come up: no cases
#   end
#
# sent is what the runs gave a file target (the bytes they send), got what
# the printer read, same whether the two are the same bytes. The host side
# judges them (check.sh). The kernel's command line gives `scale`, the
# tests' time factor, which stretches the guards on a run that hangs.
/bin/busybox --install -s /bin
export PATH=/bin:/usr/bin HOME=/ TERM=linux TERMINFO=/usr/share/terminfo
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
scale=${scale:-1}
guard=$((60 * scale))
results=/dev/ttyS1

say() { echo "$*" >"$results"; }
finish() {
  say end
  sync
  poweroff -f
}

broken() {
  say "broken $*"
  dmesg | tail -n 20
  finish
}

for module in $(cat /modules/order); do
  insmod "/modules/$module" || broken "insmod $module failed"
done
device_id='MFG:EPSON;MDL:LX-350;CMD:ESC/P,ESC/P2;CLS:PRINTER;'
printer_side setup "$device_id" || broken "the printer gadget or /dev/usb/lp0 did not come up"

# The printer's side for one case, in the background: started, and waited
# for until its status is set.
printer_pid=
start_printer() {
  rm -f /tmp/ready
  printer_side "$@" >/tmp/ready &
  printer_pid=$!
  tries=0
  while [ ! -s /tmp/ready ] && [ "$tries" -lt $((100 * scale)) ]; do
    usleep 50000
    tries=$((tries + 1))
  done
}
stop_printer() {
  kill "$printer_pid" 2>/dev/null
  wait "$printer_pid" 2>/dev/null
}

# Waits until the printer has read nothing more for a second (bytes still
# on their way at a slow printer), at most 20 s stretched.
settle() {
  last=-1
  quiet=0
  for _ in $(seq $((40 * scale))); do
    size=$(wc -c </tmp/got)
    if [ "$size" = "$last" ]; then
      quiet=$((quiet + 1))
      [ "$quiet" -ge 2 ] && return
    else
      quiet=0
    fi
    last=$size
    usleep 500000
  done
}

# run [VARIABLE=VALUE...] PROGRAM [ARGUMENT...]: one run of a program, with
# those variables; the status in $status, stderr in /tmp/err and stdout in
# /tmp/out. dorlprint with no argument is answered yes twice on a pipe.
run() {
  last=
  for word in "$@"; do last=$word; done
  if [ "$last" = dorlprint ]; then
    printf 'y\ny\n' | timeout -s KILL "$guard" env "$@" >/tmp/out 2>/tmp/err
  else
    timeout -s KILL "$guard" env "$@" </dev/null >/tmp/out 2>/tmp/err
  fi
  status=$?
}

report_text() {
  for file in "$@"; do
    while IFS= read -r line; do say "text $name $line"; done <"$file"
  done
}

# The bytes a run sends, as it gives them to a file.
reference() {
  rm -f /tmp/one
  run LPT1=/tmp/one "$1"
  : >/tmp/sent
  for _ in $(seq "$2"); do cat /tmp/one >>/tmp/sent; done
}

# runs NAME PROGRAM RUNS MS [VARIABLE=VALUE...]: RUNS runs at a printer that
# reads everything, one byte each MS ms (0: as it comes).
runs() {
  name=$1 program=$2 count=$3 ms=$4
  shift 4
  reference "$program" "$count"
  : >/tmp/got
  start_printer read "$ms" /tmp/got
  statuses=
  for _ in $(seq "$count"); do
    run LPT1=/dev/usb/lp0 "$@" "$program"
    statuses=${statuses:+$statuses,}$status
  done
  settle
  stop_printer
  same=0
  cmp -s /tmp/sent /tmp/got && same=1
  say "case $name statuses=$statuses sent=$(wc -c </tmp/sent) got=$(wc -c </tmp/got) same=$same"
  report_text /tmp/err
}

# held NAME PORT_STATUS PROGRAM [ARGUMENT...]: one run at a printer that
# reads nothing and answers PORT_STATUS.
held() {
  name=$1 port_status=$2
  shift 2
  start_printer hold "$port_status"
  run LPT1=/dev/usb/lp0 LPT1_TIMEOUT=1 "$@"
  stop_printer
  say "case $name statuses=$status sent=- got=- same=-"
  report_text /tmp/out /tmp/err
}

# The printer that takes nothing comes first, before any printer has read:
# the requests a reader leaves queued at the device controller could take
# the next run's first bytes.
for row in paper:0x38 off_line_error:0x00 error:0x10 off_line:0x08 busy:0x18; do
  state=${row%%:*} port_status=${row#*:}
  held "held.$state.nodorlprint" "$port_status" nodorlprint
  held "held.$state.dorlprint" "$port_status" dorlprint
  held "status.$state" "$port_status" nodorlprint --status
done

runs at_once.nodorlprint nodorlprint 10 0
runs at_once.dorlprint dorlprint 10 0
runs slow.nodorlprint nodorlprint 10 30
runs slow.dorlprint dorlprint 10 30
runs no_wait.nodorlprint nodorlprint 10 0 LPT1_TIMEOUT=0
runs no_wait.dorlprint dorlprint 10 0 LPT1_TIMEOUT=0

# --status at a printer that reads: its device ID, and nothing sent.
name=device_id
: >/tmp/got
start_printer read 0 /tmp/got
run LPT1=/dev/usb/lp0 dorlprint --status
settle
stop_printer
say "case $name statuses=$status sent=0 got=$(wc -c </tmp/got) same=-"
report_text /tmp/out /tmp/err

# Two runs at once at a printer that reads one byte each 30 ms: the driver
# lets one open the printer at a time, so the second waits for the first,
# and the printer has both streams whole, one after the other.
name=two_at_once
reference dorlprint 2
: >/tmp/got
start_printer read 30 /tmp/got
(printf 'y\ny\n' | timeout -s KILL "$guard" env LPT1=/dev/usb/lp0 dorlprint >/tmp/out2 2>/tmp/err2
  echo $? >/tmp/status2) &
second=$!
run LPT1=/dev/usb/lp0 dorlprint
wait "$second"
settle
stop_printer
same=0
cmp -s /tmp/sent /tmp/got && same=1
say "case $name statuses=$status,$(cat /tmp/status2) sent=$(wc -c </tmp/sent) got=$(wc -c </tmp/got) same=$same"
report_text /tmp/err /tmp/err2

# The paper runs out after the first three bytes.
name=paper_mid_run
: >/tmp/got
start_printer fail 3 0x38 /tmp/got
run LPT1=/dev/usb/lp0 LPT1_TIMEOUT=1 dorlprint
stop_printer
say "case $name statuses=$status sent=- got=$(wc -c </tmp/got) same=-"
report_text /tmp/err

finish
