#!/usr/bin/env bash
# Lints manual pages with mandoc and with groff, as man -l would render them.
# Every message fails the test, except mandoc's notes about other manuals
# that are not installed on this machine (its reference check and its own
# database), which say nothing about the page.
# Usage: lint_manual_pages.sh PAGE...
# Exits 77 (skipped) when mandoc or groff is not installed: each finds faults
# the other lets pass.
set -uo pipefail

readonly kSkip=77
for tool in mandoc groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool (Debian package mandoc or groff-base) is not installed"; exit "$kSkip"; }
done

failures=0
for page in "$@"; do
  messages=$(timeout 30 mandoc -T lint -W style "$page" 2>&1 |
    grep -v -e 'referenced manual not found' -e 'mandoc\.db')
  # groff reports mdoc errors on standard error but still exits 0, so any
  # output at all is a failure.
  messages+=${messages:+$'\n'}$(timeout 30 groff -ww -z -mandoc "$page" 2>&1)
  if [ -n "$messages" ]; then
    echo "FAIL: $page"
    echo "$messages"
    failures=$((failures + 1))
  else
    echo "ok: $page"
  fi
done
[ "$failures" -eq 0 ]
