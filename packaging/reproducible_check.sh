#!/usr/bin/env bash
# Builds the binary packages twice more from the source package that
# debian_build.sh made in WORK_DIR, with reprotest: the second build in
# another umask, build path, clock (months ahead, through faketime), time
# zone, locale, environment, home folder, PATH, kernel name, address layout
# and number of CPUs. Both packages must come out the same bytes, and the
# same as those of debian_build.sh, which was built under umask 077 and ran
# the tests (these two leave them out). reprotest's work goes into STORE_DIR.
# Usage: reproducible_check.sh WORK_DIR STORE_DIR
# Exits 77 (skipped) when reprotest or faketime is not installed or the
# package build was skipped.
set -uo pipefail

readonly kSkip=77
readonly kVariations=-all,+umask,+build_path,+time,+timezone,+locales,+environment,+home,+exec_path,+kernel,+aslr,+num_cpus
work=${1:?usage: reproducible_check.sh WORK_DIR STORE_DIR}
store=${2:?usage: reproducible_check.sh WORK_DIR STORE_DIR}
for tool in reprotest faketime; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool (Debian package $tool) is not installed"; exit "$kSkip"; }
done
. "$(dirname "$0")/package_build_skipped.sh"
skip_when_package_build_skipped "$work"
mapfile -t sources < <(ls -- "$work"/elsewhere/dorlprint_*.dsc 2>/dev/null)
[ "${#sources[@]}" -eq 1 ] || { echo "FAIL: expected one source package in $work/elsewhere, found: ${sources[*]}"; exit 1; }

rm -rf -- "$store"
log=$(mktemp "${TMPDIR:-/tmp}/dorlprint-reprotest.XXXXXX") || exit 1
trap 'rm -f -- "$log"' EXIT
DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
  reprotest --verbosity=1 --variations="$kVariations" --store-dir="$store" "${sources[0]}" >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: reprotest ended with status $status:"
  tail -n 80 "$log"
  exit 1
fi
cat -- "$store/SHA256SUMS"
if ! (cd "$work/elsewhere" && sha256sum --check --strict --quiet "$store/SHA256SUMS"); then
  echo "FAIL: the packages of debian_build.sh differ from those above"
  exit 1
fi
echo "ok: the packages came out the same with $kVariations varied, and under umask 077 with the tests"
