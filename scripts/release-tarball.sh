#!/usr/bin/env bash
# Makes the release tarball dorlprint-VERSION.tar.gz of the committed tree,
# with everything in one folder dorlprint-VERSION/: the files git tracks and
# nothing else, so no build folders and no tests/cpu/node_modules. VERSION
# is that of the newest entry of debian/changelog. Unpacked anywhere, the
# tree configures, builds and makes its Debian package (dpkg-buildpackage)
# offline and without git; everything it states about the release comes
# from debian/changelog.
#
#   scripts/release-tarball.sh [--working-tree] [OUTDIR]
#
# The tarball goes into OUTDIR (default: the current folder), and its path
# is printed. One commit always gives the same bytes. --working-tree takes
# the files git tracks or would track as they are in the working tree, so
# that the package tests build what is there, committed or not.
set -euo pipefail
usage='usage: release-tarball.sh [--working-tree] [OUTDIR]'
mode=commit
if [ "${1:-}" = --working-tree ]; then
  mode=working-tree
  shift
fi
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
mkdir -p -- "${1:-.}"
out_dir=$(realpath -- "${1:-.}")
cd "$(dirname "$0")/.."

for tool in git dpkg-parsechangelog gzip; do
  command -v "$tool" >/dev/null || { echo "release-tarball.sh: $tool is not installed" >&2; exit 1; }
done
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "release-tarball.sh: $PWD is not a git checkout" >&2; exit 1; }
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
name=dorlprint-$version
tarball=$out_dir/$name.tar.gz

if [ "$mode" = commit ]; then
  git -c tar.umask=022 archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$tarball.part"
else
  # The entries are made as git archive makes them: owned by root, the
  # modes 0644 or 0755, the time of the changelog's entry.
  epoch=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
  git ls-files -z --cached --others --exclude-standard --deduplicate |
    while IFS= read -r -d '' file; do
      [ -e "$file" ] && printf '%s\0' "$file"
    done | LC_ALL=C sort -z |
    tar --create --sort=name --transform="s,^,$name/," --owner=0 --group=0 --numeric-owner \
        --mode='u+rw,go=u,go-w' --mtime="@$epoch" --no-recursion --null --files-from=- |
    gzip -9n >"$tarball.part"
fi
mv -- "$tarball.part" "$tarball"
echo "$tarball"
