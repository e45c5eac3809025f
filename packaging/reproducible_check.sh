#!/usr/bin/env bash
# Builds the package a second time, in another folder, and compares it byte
# for byte with the one build_package.sh made in FIRST_BUILD_DIR.
# Usage: reproducible_check.sh FIRST_BUILD_DIR SECOND_BUILD_DIR
set -uo pipefail

first=${1:?usage: reproducible_check.sh FIRST_BUILD_DIR SECOND_BUILD_DIR}
second=${2:?usage: reproducible_check.sh FIRST_BUILD_DIR SECOND_BUILD_DIR}
here=$(dirname "$0")
packages=("$first"/package/*.deb)
[ -f "${packages[0]}" ] || { echo "FAIL: no package in $first/package"; exit 1; }
"$here/build_package.sh" "$second" || exit $?
name=$(basename "${packages[0]}")
sha256sum "${packages[0]}" "$second/package/$name"
if ! cmp "${packages[0]}" "$second/package/$name"; then
  echo "FAIL: two builds of the same source gave different packages"
  command -v diffoscope >/dev/null && diffoscope "${packages[0]}" "$second/package/$name" | head -n 60
  exit 1
fi
echo "ok: both builds gave the same bytes"
