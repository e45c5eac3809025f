#!/usr/bin/env bash
# The Windows programs carry what Properties > Details and the loader read:
# a version resource with the release's version, the product and company,
# the copyright and a description, and a manifest that runs them as the
# invoker, names Windows 7 to 11 and takes long paths. With an MSI given,
# its File table carries the same version for both programs.
# Usage: resources_check.sh WINDRES VERSION PROGRAM.exe... [-- MSIINFO MSI]
set -euo pipefail
usage='usage: resources_check.sh WINDRES VERSION PROGRAM.exe... [-- MSIINFO MSI]'
windres=${1:?$usage}
version=${2:?$usage}
shift 2
programs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  programs+=("$1")
  shift
done
[ $# -eq 0 ] || shift
# The four numbers Windows keeps: 1.0 is 1.0.0.0.
IFS=. read -r -a numbers <<<"$version"
while [ "${#numbers[@]}" -lt 4 ]; do numbers+=(0); done
four=$(IFS=.; echo "${numbers[*]}")

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  resources=$("$windres" --input="$program" --input-format=coff --output-format=rc 2>&1) ||
    { fail "$windres cannot read the resources of $program: $resources"; continue; }
  for value in "FileVersion\", \"$version\"" "ProductVersion\", \"$version\"" "ProductName\", \"dorlprint\"" \
               "CompanyName\", \"The dorlprint authors\"" "LegalCopyright\", \"Copyright " \
               "FileDescription\", \"$name: " "OriginalFilename\", \"$name.exe\""; do
    grep -qF "VALUE \"$value" <<<"$resources" || fail "$name.exe has no $value in its version resource"
  done
  grep -qE "^ FILEVERSION ${four//./, }\$" <<<"$resources" || fail "$name.exe's FILEVERSION is not $four"
  for part in 'level=""asInvoker""' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' \
              '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
              '>true</longPathAware>'; do
    grep -qF -- "$part" <<<"$resources" || fail "$name.exe's manifest lacks $part"
  done
done
if [ $# -eq 2 ]; then
  msiinfo=$1
  msi=$2
  files=$("$msiinfo" export "$msi" File)
  for name in dorlprint nodorlprint; do
    awk -F '\t' -v file="$name.exe" '$1 == file { print $5 }' <<<"$files" | grep -qx "$four" ||
      fail "the MSI's File table gives $name.exe no version $four:"$'\n'"$files"
  done
fi
checked="version $version ($four) and manifest"
[ -z "${msi:-}" ] || checked+=", and the File table of $(basename "$msi")"
[ "$failures" -eq 0 ] && echo "ok: $checked"
[ "$failures" -eq 0 ]
