#!/usr/bin/env bash
# Configures and builds one build folder; the other scripts build through it.
#
#   scripts/build.sh DIR [CMAKE_OPTION...] [-- BUILD_OPTION...]
#
# DIR is taken from the top of the source tree. The build type is
# RelWithDebInfo unless a CMAKE_OPTION sets another; the options after --
# (--target NAME, for example) go to `cmake --build`, which runs on every
# core. Only the build's own output is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
usage='usage: build.sh DIR [CMAKE_OPTION...] [-- BUILD_OPTION...]'
dir=${1:?$usage}
shift
configure=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  configure+=("$1")
  shift
done
[ $# -eq 0 ] || shift
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "$@"
