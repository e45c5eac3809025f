#!/usr/bin/env bash
# Runs lintian, pedantic, on the package build_package.sh left in
# BUILD_DIR/package/; any error or warning fails.
# Usage: lintian_check.sh BUILD_DIR
# Exits 77 (skipped) when lintian is not installed.
set -uo pipefail

readonly kSkip=77
build=${1:?usage: lintian_check.sh BUILD_DIR}
command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit "$kSkip"; }
packages=("$build"/package/*.deb)
[ -f "${packages[0]}" ] || { echo "FAIL: no package in $build/package"; exit 1; }

lintian --pedantic --display-info "${packages[0]}" >"$build/lintian.log" 2>&1
status=$?
# lintian warns that it runs as root, which says nothing about the package.
output=$(grep -v '^running with root privileges' "$build/lintian.log")
echo "${output:-lintian: no tags}"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' <<<"$output"; then
  echo "FAIL: lintian reports errors or warnings (exit status $status)"
  exit 1
fi
echo "ok: lintian reports no error or warning"
