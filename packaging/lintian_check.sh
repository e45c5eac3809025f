#!/usr/bin/env bash
# Runs lintian, pedantic, on the .changes that debian_build.sh left in
# WORK_DIR, so on the source package and every binary package it lists; any
# error or warning fails.
# Usage: lintian_check.sh WORK_DIR
# Exits 77 (skipped) when lintian is not installed or the package build was
# skipped.
set -uo pipefail

readonly kSkip=77
work=${1:?usage: lintian_check.sh WORK_DIR}
command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit "$kSkip"; }
. "$(dirname "$0")/package_build_skipped.sh"
skip_when_package_build_skipped "$work"
mapfile -t changes < <(ls -- "$work"/elsewhere/dorlprint_*.changes 2>/dev/null)
[ "${#changes[@]}" -eq 1 ] || { echo "FAIL: expected one .changes in $work/elsewhere, found: ${changes[*]}"; exit 1; }

log=$work/lintian.log
lintian --pedantic --display-info "${changes[0]}" >"$log" 2>&1
status=$?
# lintian warns that it runs as root, which says nothing about the package.
output=$(grep -v '^running with root privileges' "$log")
echo "lintian --pedantic --display-info $(basename "${changes[0]}"): ${output:-no tags}"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' <<<"$output"; then
  echo "FAIL: lintian reports errors or warnings (exit status $status)"
  exit 1
fi
echo "ok: lintian reports no error or warning"
