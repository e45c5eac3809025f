#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages of the named lists that are not
# yet on this machine; with the list cpu, also the test-only npm packages of
# tests/cpu/ (npm ci, from its package-lock.json).
#
#   scripts/deps.sh [LIST...]
#
# Each LIST is a file of scripts/packages/ without its .txt, one package a
# line; with no LIST, every list. A line `PACKAGE unless-command COMMAND`
# installs the package only where no COMMAND is found: a program that comes
# with more than one package (npm, which another Node may bring and whose
# Debian package that Node then conflicts with) is looked for by its name.
# scripts/run.sh needs only `build posix`.
set -euo pipefail
here=$(dirname "$0")
lists=()
if [ $# -eq 0 ]; then
  lists=("$here"/packages/*.txt)
else
  for name in "$@"; do
    [ -f "$here/packages/$name.txt" ] || { echo "deps.sh: no package list $name" >&2; exit 2; }
    lists+=("$here/packages/$name.txt")
  done
fi
mapfile -t packages < <(cat "${lists[@]}" | sed 's/#.*//' |
  awk '$2 == "unless-command" { if (system("command -v " $3 " >/dev/null") != 0) print $1; next }
       { for (i = 1; i <= NF; i++) print $i }' | sort -u)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
npm_folders=()
for list in "${lists[@]}"; do
  [ "$(basename "$list")" = cpu.txt ] && npm_folders+=("$here/../tests/cpu")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# npm ci starts afresh each time, so it runs only when the lock file is newer
# than what it installed.
for folder in "${npm_folders[@]}"; do
  installed=$folder/node_modules/.package-lock.json
  if [ ! -f "$installed" ] || [ "$folder/package-lock.json" -nt "$installed" ]; then
    (cd "$folder" && npm ci --no-audit --no-fund)
  fi
done
