#!/usr/bin/env bash
# The Windows programs need nothing beyond the system's own DLLs and carry
# no C++ runtime: each imports from KERNEL32.dll, msvcrt.dll, WINSPOOL.DRV
# and WS2_32.dll only, and none of its symbols is the runtime's: the exception
# machinery and its unwinder, RTTI, the heap operators or the demangler.
# Usage: lean_programs_check.sh OBJDUMP NM PROGRAM...  (programs as built,
# with their symbols)
set -euo pipefail
usage='usage: lean_programs_check.sh OBJDUMP NM PROGRAM...'
objdump=${1:?$usage}
nm=${2:?$usage}
shift 2
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }

readonly kSystemDlls='^(KERNEL32\.dll|msvcrt\.dll|WINSPOOL\.DRV|WS2_32\.dll)$'
# The exception machinery and its unwinder; then the demangler, type
# information (RTTI), and operator new and delete.
readonly kExceptionSymbols='__cxa_|_Unwind_|__gxx_personality|__gcc_personality|__cxxabiv1'
readonly kRuntimeSymbols="$kExceptionSymbols|d_print_|^_ZT[IS]|^_Zn[wa]|^_Zd[la]"

status=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | awk '/DLL Name:/ {print $3}')
  symbols=$("$nm" "$program" | awk '{print $NF}')
  if [ -z "$imports" ] || [ -z "$symbols" ]; then
    echo "$program: no import table or no symbols to check"
    status=1
    continue
  fi
  foreign=$(grep -vE "$kSystemDlls" <<<"$imports" || true)
  runtime=$(grep -E "$kRuntimeSymbols" <<<"$symbols" | sort -u || true)
  if [ -n "$foreign" ]; then
    echo "$program imports from DLLs beyond the system's own:"
    echo "$foreign"
    status=1
  fi
  if [ -n "$runtime" ]; then
    echo "$program carries the C++ runtime's code:"
    echo "$runtime" | head -20
    status=1
  fi
  if [ -z "$foreign" ] && [ -z "$runtime" ]; then
    echo "$program: imports $(echo $imports), no C++ runtime"
  fi
done
exit $status
