#!/usr/bin/env bash
# Checks what the package debian_build.sh made in WORK_DIR holds, though it
# was built under umask 077 inside someone else's git repository: exactly
# the expected files with sane modes and owners, nodorlprint's manual as a
# link to the one page, the libraries the programs link, and the version and maintainer of the newest changelog entry. The
# DOS programs are expected on x86, whose g++ makes 16-bit code, and with
# them DOSBox among the suggestions.
# Usage: check_package.sh WORK_DIR
# Exits 77 (skipped) when the package build was skipped.
set -uo pipefail

work=${1:?usage: check_package.sh WORK_DIR}
. "$(dirname "$0")/package_build_skipped.sh"
skip_when_package_build_skipped "$work"
mapfile -t packages < <(ls -- "$work"/elsewhere/dorlprint_*.deb 2>/dev/null)
[ "${#packages[@]}" -eq 1 ] || { echo "FAIL: expected one package in $work/elsewhere, found: ${packages[*]}"; exit 1; }
deb=${packages[0]}
echo "package: $(basename "$deb")"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
changelog=$source_dir/debian/changelog

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

expected=(usr/bin/dorlprint usr/bin/nodorlprint usr/share/man/man1/dorlprint.1.gz
  usr/share/doc/dorlprint/copyright usr/share/doc/dorlprint/changelog.gz)
# libcups2 is opened at run time for a CUPS queue only, so dpkg-shlibdeps
# cannot see it and Depends must not name it: it is suggested.
expected_suggests="cups-client, libcups2"
case $(dpkg-architecture -qDEB_HOST_ARCH_CPU) in
  amd64 | i386)
    expected+=(usr/share/dorlprint/dos/DORLPRNT.COM usr/share/dorlprint/dos/NODORLPR.COM)
    expected_suggests="cups-client, libcups2, dosbox"
    ;;
esac

# The regular files, without the leading ./ of the archive.
contents=$(dpkg-deb --contents "$deb")
actual=$(awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' <<<"$contents" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  fail "the package's files differ from the expected ones:"
  diff <(echo "$wanted") <(echo "$actual")
fi
# The one manual page describes both programs; nodorlprint's name is a link.
grep -q ' \./usr/share/man/man1/nodorlprint\.1\.gz -> dorlprint\.1\.gz$' <<<"$contents" ||
  fail "usr/share/man/man1/nodorlprint.1.gz is not a link to dorlprint.1.gz"
# Directories 0755, programs 0755, everything else 0644, all owned by root.
while read -r mode owner _ _ _ path; do
  case $mode in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path has mode $mode" ;;
    -*)
      case $path in
        ./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "$path has mode $mode" ;;
        *) [ "$mode" = -rw-r--r-- ] || fail "$path has mode $mode" ;;
      esac ;;
  esac
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
done <<<"$contents"

field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libtinfo6; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library"
done
grep -Eq "(^|, )libcups2( |,|$)" <<<"$depends" && fail "Depends names libcups2, which only a CUPS queue needs"
[ "$(field Suggests)" = "$expected_suggests" ] || fail "Suggests is '$(field Suggests)', expected '$expected_suggests'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)', not utils"
[ "$(wc -l <<<"$(field Description)")" -gt 1 ] || fail "the Description has no long text"
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the changelog's is '$version'"
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
[ "$(field Maintainer)" = "$maintainer" ] ||
  fail "Maintainer is '$(field Maintainer)', the changelog's entry is signed by '$maintainer'"
# The package's changelog is debian/changelog itself.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/dorlprint/changelog.gz | gzip -dc |
  cmp -s - "$changelog" || fail "usr/share/doc/dorlprint/changelog.gz is not debian/changelog"

[ "$failures" -eq 0 ] && echo "ok: files, modes and control fields (Version $version, Maintainer $maintainer)"
[ "$failures" -eq 0 ]
