#!/usr/bin/env bash
# The 16-bit core objects may call nothing but each other, the platform
# services and the three memory routines a freestanding build provides.
# Usage: freestanding_check.sh OBJECT...
set -euo pipefail
defined=$(nm --defined-only "$@" | awk 'NF == 3 {print $3}' | sort -u)
undefined=$(nm -u "$@" | awk 'NF == 2 {print $2}' | sort -u)
outside=$(comm -23 <(echo "$undefined") <(echo "$defined") | c++filt |
  grep -vE '^(video_|keyboard_|tone_|dos_)|^(break_request_take|printer_print_char|printer_mark_sequence|printer_finish)\(|^(memcpy|memset|memmove)$' || true)
if [ -n "$outside" ]; then
  echo "the core calls outside the platform layer:"
  echo "$outside"
  exit 1
fi
echo "core objects call only the platform layer"
