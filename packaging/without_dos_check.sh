#!/usr/bin/env bash
# Builds the binary package as on a machine whose compiler makes no 16-bit
# x86 code: debian_build.sh with a g++ that refuses -m16, as g++ does on
# other processors, and without the tests. The package must hold the host
# programs and their pages but nothing of DOS: no .COM file, no DOSBox in
# Suggests, no DOS program in the pages' FILES.
# Usage: without_dos_check.sh WORK_DIR
set -uo pipefail

work=$(realpath -m -- "${1:?usage: without_dos_check.sh WORK_DIR}")
here=$(dirname "$0")
compiler=$work-compiler/g++
mkdir -p -- "$(dirname "$compiler")"
cat >"$compiler" <<'SCRIPT'
#!/bin/sh
for argument in "$@"; do
  if [ "$argument" = -m16 ]; then
    echo "g++: error: unrecognized command-line option '-m16'" >&2
    exit 1
  fi
done
exec g++ "$@"
SCRIPT
chmod 0755 "$compiler"
"$here/debian_build.sh" "$work" CXX="$compiler" DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" -- -b >/dev/null ||
  exit $?
deb=$(ls -- "$work"/elsewhere/dorlprint_*.deb)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
grep -q 'Leaving out the DOS programs.*refuses -m16' "$work/build.log" ||
  fail "the build's log does not say why the DOS programs are left out"
contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/dorlprint usr/bin/nodorlprint usr/share/man/man1/dorlprint.1.gz; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks $file"
done
grep -qi 'dos/' <<<"$contents" && fail "the package holds DOS files: $(grep -i 'dos/' <<<"$contents")"
suggests=$(dpkg-deb --field "$deb" Suggests)
grep -q dosbox <<<"$suggests" && fail "Suggests names dosbox: $suggests"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man1/dorlprint.1.gz | gzip -dc |
  sed -n '/^\.Sh FILES/,/^\.Sh EXIT/p' | grep -q '\.COM' && fail "dorlprint(1) lists a DOS file"
[ "$failures" -eq 0 ] && echo "ok: host programs only, Suggests: $suggests"
[ "$failures" -eq 0 ]
