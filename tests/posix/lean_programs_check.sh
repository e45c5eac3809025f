#!/usr/bin/env bash
# The POSIX programs carry no C++ runtime. They load libc and libtinfo and
# nothing else besides the loader and the vDSO, and none of the runtime's
# code is in them: no __cxa_* symbol, _Unwind_*, __gxx_personality_v0 or
# demangler (d_print_*). The one exception is the weak reference to glibc's
# own __cxa_finalize that the C start files put in every program.
# Usage: lean_programs_check.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  name=$(basename "$program")
  libraries=$(ldd "$program" | awk '{print $1}' |
    grep -vE '^(linux-vdso\.so\.[0-9]+|(.*/)?ld-linux[^/]*\.so\.[0-9]+|libc\.so\.[0-9]+|libtinfo\.so\.[0-9]+)$' || true)
  if [ -n "$libraries" ]; then
    echo "$name loads more than libc and libtinfo:"
    echo "$libraries"
    status=1
  fi
  runtime=$(nm "$program" | grep -E ' (__cxa_|_Unwind_|__gxx_personality_v0|d_print_)' |
    grep -vE '^ +w __cxa_finalize(@|$)' || true)
  if [ -n "$runtime" ]; then
    echo "$name holds or calls the C++ runtime:"
    echo "$runtime"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "the programs load libc and libtinfo only and carry no C++ runtime"
exit "$status"
