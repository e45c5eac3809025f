#!/usr/bin/env bash
# Builds the Debian package as a Debian build would: a fresh build folder
# configured with the flags of `dpkg-buildflags` (all hardening on), without
# the tests, then CPack. The package is left alone in BUILD_DIR/package/.
# Usage: build_package.sh BUILD_DIR [CMAKE_OPTION...]
# Exits 77 (skipped) when a packaging tool is missing.
set -uo pipefail

readonly kSkip=77
build=$(realpath -m -- "${1:?usage: build_package.sh BUILD_DIR [CMAKE_OPTION...]}")
shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)

for tool in dpkg-buildflags dpkg-shlibdeps dpkg-deb file; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool (Debian package dpkg-dev or file) is not installed"; exit "$kSkip"; }
done

rm -rf -- "$build"
mkdir -p "$build/package"
# dpkg-buildflags maps the folder it runs in out of the debugging
# information, so it runs at the top of the source tree.
flags=$(cd "$source_dir" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh) || exit 1
eval "$flags"
echo "CPPFLAGS=$CPPFLAGS"
echo "CXXFLAGS=$CXXFLAGS"
echo "LDFLAGS=$LDFLAGS"

log=$build/build.log
# The Debian package holds the POSIX and DOS programs; the Windows programs
# have packages of their own, so the cross build is left out here.
if ! { cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DDORLPRINT_WINDOWS=OFF "$@" &&
       cmake --build "$build" -j "$(nproc)" &&
       (cd "$build/package" && cpack -G DEB --config "$build/CPackConfig.cmake"); } >"$log" 2>&1; then
  echo "FAIL: the package could not be built"
  tail -n 40 "$log"
  exit 1
fi
packages=("$build"/package/*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "FAIL: expected one package, found: ${packages[*]}"
  exit 1
fi
echo "package: ${packages[0]}"
