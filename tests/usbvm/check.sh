#!/usr/bin/env bash
# Judges one case of the USB printer VM's results (usb_vm.sh), or, with
# --all, lists every case with its figures and verdict.
#
#   check.sh RESULTS CASE
#   check.sh RESULTS --all
#
# At a printer that reads, every run ends with status 0 and the printer has
# every byte the runs send, in order. At a printer that takes nothing, a run
# ends with the status and the words of the state its port reports; --status
# says that state and exits with the status a byte would get (0 for a ready
# printer, whose port says nothing of being busy).
set -euo pipefail
usage='usage: check.sh RESULTS CASE | check.sh RESULTS --all'
results=${1:?$usage}
wanted=${2:?$usage}

# expectation CASE: sets status (every run's), words (that the text must
# hold, |-separated) and unwanted (words it must not hold); all_bytes=1 where
# the printer must have every byte sent, none=1 where it must have none.
expectation() {
  status= words= unwanted= all_bytes=0 none=0
  case "$1" in
    at_once.* | slow.* | no_wait.* | two_at_once) status=0 all_bytes=1 ;;
    paper_mid_run) status=27 words='out of paper' ;;
    held.paper.* | status.paper) status=27 words='out of paper' ;;
    held.off_line_error.* | status.off_line_error) status=57 words='off line, reports an error' ;;
    held.error.* | status.error) status=57 words='reports an error' unwanted='off line' ;;
    held.off_line.* | status.off_line) status=24 words='off line' unwanted='reports an error' ;;
    held.busy.*) status=24 words='takes no byte (busy)' ;;
    status.busy) status=0 words='ready' ;;
    device_id) status=0 none=1 words='EPSON|LX-350|ESC/P,ESC/P2|ESC/P: yes|ready' ;;
    *) return 1 ;;
  esac
}

# judge CASE: prints why the case fails, if it does; its status tells.
judge() {
  local name=$1 line statuses sent got same text run word failed=0
  expectation "$name" || { echo "$name: no such case"; return 1; }
  line=$(grep "^case $name " "$results" | head -1) || { echo "$name: not in the results"; return 1; }
  statuses=$(sed -n 's/.* statuses=\([^ ]*\).*/\1/p' <<<"$line")
  sent=$(sed -n 's/.* sent=\([^ ]*\).*/\1/p' <<<"$line")
  got=$(sed -n 's/.* got=\([^ ]*\).*/\1/p' <<<"$line")
  same=$(sed -n 's/.* same=\([^ ]*\).*/\1/p' <<<"$line")
  text=$(grep "^text $name " "$results" | cut -d' ' -f3- || true)
  for run in ${statuses//,/ }; do
    [ "$run" = "$status" ] || { echo "$name: a run ended with status $run, not $status (all: $statuses)"; failed=1; break; }
  done
  if [ "$all_bytes" = 1 ] && [ "$same" != 1 ]; then
    echo "$name: the printer received $got of the $sent bytes the runs send$([ "$got" = "$sent" ] && echo ', not the same')"
    failed=1
  fi
  if [ "$none" = 1 ] && [ "$got" != 0 ]; then
    echo "$name: the printer received $got bytes, where nothing is sent"
    failed=1
  fi
  IFS='|' read -r -a word_list <<<"$words"
  for word in "${word_list[@]}"; do
    grep -qF -- "$word" <<<"$text" || { echo "$name: the output does not say '$word'"; failed=1; }
  done
  if [ -n "$unwanted" ] && grep -qF -- "$unwanted" <<<"$text"; then
    echo "$name: the output says '$unwanted'"
    failed=1
  fi
  [ "$failed" = 0 ] || { [ -z "$text" ] || printf '%s output:\n%s\n' "$name" "$text"; }
  return "$failed"
}

if [ "$wanted" = --all ]; then
  failures=0
  while read -r _ name rest; do
    if verdict=$(judge "$name"); then verdict=ok; else failures=$((failures + 1)); verdict=$(head -1 <<<"$verdict"); fi
    printf '%-32s %-40s %s\n' "$name" "$rest" "$verdict"
  done < <(grep '^case ' "$results")
  exit $((failures > 0))
fi
judge "$wanted"
