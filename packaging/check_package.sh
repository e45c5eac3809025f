#!/usr/bin/env bash
# Builds the Debian package with CPack in a temporary folder and checks what
# it holds: exactly the expected files, sane modes, the runtime dependencies
# dpkg-shlibdeps found, and the control fields.
# Usage: check_package.sh CPACK_CONFIG "FILE;FILE..." "DEPENDENCY;..." SUGGESTS
# Exits 77 (skipped) when a packaging tool is missing.
set -uo pipefail

readonly kSkip=77
config=$1
IFS=';' read -r -a expected_files <<<"$2"
IFS=';' read -r -a expected_dependencies <<<"${3:-}"
expected_suggests=${4:-}

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit "$kSkip"; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dorlprint-package.XXXXXX") || exit 1
trap 'rm -rf -- "$work"' EXIT

if ! timeout 240 cpack -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack could not build the package"
  cat "$work/cpack.log"
  exit 1
fi
packages=("$work"/*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "FAIL: expected one package, found: ${packages[*]}"
  exit 1
fi
deb=${packages[0]}
echo "package: $(basename "$deb")"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The regular files, without the leading ./ of the archive.
dpkg-deb --contents "$deb" >"$work/contents"
actual=$(awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | sort)
wanted=$(printf '%s\n' "${expected_files[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  fail "the package's files differ from the expected ones:"
  diff <(echo "$wanted") <(echo "$actual")
fi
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
done <"$work/contents"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for dependency in "${expected_dependencies[@]}"; do
  [ -n "$dependency" ] || continue
  grep -Eq "(^|, )$dependency( |,|$)" <<<"$depends" || fail "Depends lacks $dependency"
done
[ "$(dpkg-deb --field "$deb" Section)" = utils ] || fail "Section is not utils"
suggests=$(dpkg-deb --field "$deb" Suggests)
[ "$suggests" = "$expected_suggests" ] || fail "Suggests is '$suggests', expected '$expected_suggests'"
maintainer=$(dpkg-deb --field "$deb" Maintainer)
[ -n "$maintainer" ] || fail "no Maintainer"
# The changelog's entry is signed by the maintainer of the package.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/dorlprint/changelog.gz | gzip -dc >"$work/changelog"
grep -qF -- " -- $maintainer  " "$work/changelog" || fail "the changelog is not signed by $maintainer: $(tail -n 1 "$work/changelog")"
description=$(dpkg-deb --field "$deb" Description)
[ "$(wc -l <<<"$description")" -gt 1 ] || fail "the Description has no long text: $description"

[ "$failures" -eq 0 ] && echo "ok: files, modes and control fields"
[ "$failures" -eq 0 ]
