#!/usr/bin/env bash
# Builds the Debian source and binary packages as a packager would, from the
# release tarball of this tree (scripts/release-tarball.sh --working-tree):
# unpacked under umask 077, as a clone made under that umask is, inside an
# unrelated git repository whose history must not leak into the package,
# then `dpkg-buildpackage -us -uc` there, its tests included. The packages
# are left in WORK_DIR/elsewhere/, the log in WORK_DIR/build.log.
#
# Usage: debian_build.sh WORK_DIR [ENV_ASSIGNMENT...] [-- DPKG_BUILDPACKAGE_OPTION...]
# The assignments (CXX=..., DEB_BUILD_OPTIONS=...) go into the build's
# environment. Exits 77 (skipped) when a packaging tool or a build
# dependency is missing, or the tree is not a git checkout (the tarball
# holds what git tracks), and leaves the reason in WORK_DIR/skipped.txt,
# so that the tests of the packages skip too.
set -uo pipefail

readonly kSkip=77
usage='usage: debian_build.sh WORK_DIR [ENV_ASSIGNMENT...] [-- DPKG_BUILDPACKAGE_OPTION...]'
work=$(realpath -m -- "${1:?$usage}")
shift
assignments=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  assignments+=("$1")
  shift
done
[ $# -eq 0 ] || shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
here=$(dirname "$0")
. "$here/package_build_skipped.sh"

# Skips, and leaves the reason in WORK_DIR for the tests of the packages
# (package_build_skipped.sh), in place of packages of an earlier run.
skip() {
  rm -rf -- "$work"
  mkdir -p -- "$work"
  echo "$1" >"$work/$kPackageBuildSkippedNote"
  echo "SKIP: $1"
  exit "$kSkip"
}

for tool in git dpkg-buildpackage dpkg-checkbuilddeps dh; do
  command -v "$tool" >/dev/null || skip "$tool (Debian packages git, dpkg-dev, debhelper) is not installed"
done
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$source_dir is not a git checkout"
if ! missing=$(cd "$source_dir" && dpkg-checkbuilddeps 2>&1); then
  skip "$missing"
fi

rm -rf -- "$work"
elsewhere=$work/elsewhere
mkdir -p -- "$elsewhere"
# Someone else's repository, with a commit by someone else long ago.
git -C "$elsewhere" init -q
git -C "$elsewhere" -c user.name='Someone Else' -c user.email=someone@else.example \
  commit -q --allow-empty --date=@1000000000 -m 'Someone else'"'"'s project' || exit 1

tarball=$("$source_dir/scripts/release-tarball.sh" --working-tree "$work") || exit 1
log=$work/build.log
(
  umask 077
  cd "$elsewhere" && tar --extract --no-same-permissions --file="$tarball" || exit 1
  cd "$(basename "$tarball" .tar.gz)" &&
    env DEB_BUILD_OPTIONS="parallel=$(nproc)" "${assignments[@]}" dpkg-buildpackage -us -uc "$@"
) >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: dpkg-buildpackage ended with status $status; the end of its log:"
  tail -n 60 "$log"
  exit 1
fi
ls -- "$elsewhere"/*.deb "$elsewhere"/*.changes
