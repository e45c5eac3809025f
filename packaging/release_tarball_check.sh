#!/usr/bin/env bash
# Makes the release tarball of the last commit twice in OUT_DIR
# (scripts/release-tarball.sh) and checks it: the same bytes both times,
# named after the changelog's version, everything in dorlprint-VERSION/,
# and exactly the files of the commit: no build folder, no node_modules.
# That the tree builds and packages without git, from such a tarball, is
# what debian_build.sh shows.
# Usage: release_tarball_check.sh OUT_DIR
# Exits 77 (skipped) when the tree is not a git checkout.
set -uo pipefail

readonly kSkip=77
out=${1:?usage: release_tarball_check.sh OUT_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
command -v git >/dev/null && git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "SKIP: $source_dir is not a git checkout (or git is not installed)"; exit "$kSkip"; }

rm -rf -- "$out"
first=$("$source_dir/scripts/release-tarball.sh" "$out/first") || exit 1
second=$("$source_dir/scripts/release-tarball.sh" "$out/second") || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
cmp -s "$first" "$second" || fail "two tarballs of one commit differ"
name=dorlprint-$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "$(basename "$first")" = "$name.tar.gz" ] || fail "the tarball is $(basename "$first"), not $name.tar.gz"
entries=$(tar -tzf "$first") || exit 1
outside=$(grep -v "^$name/" <<<"$entries")
[ -z "$outside" ] || fail "entries outside $name/: $outside"
files=$(grep -v '/$' <<<"$entries" | sed "s,^$name/,," | sort)
committed=$(git -C "$source_dir" ls-tree -r --name-only HEAD | sort)
if [ "$files" != "$committed" ]; then
  fail "the tarball's files are not those of the last commit:"
  diff <(echo "$committed") <(echo "$files") | head -n 20
fi
grep -Eq '(^|/)(build|node_modules|\.git)/' <<<"$entries" && fail "the tarball holds build folders, node_modules or .git"
[ "$failures" -eq 0 ] && echo "ok: $(basename "$first"), $(wc -l <<<"$files") files, the same bytes twice"
[ "$failures" -eq 0 ]
