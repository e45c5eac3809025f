#!/usr/bin/env bash
# Builds the package as on a host whose compiler makes no 16-bit code
# (DORLPRINT_DOS off, and no GoogleTest to find) and checks that it holds the
# host programs and their pages but nothing of DOS.
# Usage: without_dos_check.sh BUILD_DIR
set -uo pipefail

build=${1:?usage: without_dos_check.sh BUILD_DIR}
"$(dirname "$0")/build_package.sh" "$build" -DDORLPRINT_DOS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON || exit $?
deb=$(echo "$build"/package/*.deb)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/dorlprint usr/bin/nodorlprint usr/share/man/man1/dorlprint.1.gz; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks $file"
done
grep -qi 'dos/' <<<"$contents" && fail "the package holds DOS files: $(grep -i 'dos/' <<<"$contents")"
suggests=$(dpkg-deb --field "$deb" Suggests)
grep -q dosbox <<<"$suggests" && fail "Suggests names dosbox: $suggests"
for page in "$build"/man/*.1; do
  sed -n '/^\.Sh FILES/,/^\.Sh EXIT/p' "$page" | grep -q '\.COM' && fail "$(basename "$page") lists a DOS file"
done
[ "$failures" -eq 0 ] && echo "ok: host programs only, Suggests: $suggests"
[ "$failures" -eq 0 ]
