#!/usr/bin/env bash
# Runs the whole suite as a new user's machine would: in a minimal Debian
# RELEASE (bookworm, trixie, ...) made afresh with debootstrap from this
# machine's own Debian archive, on a clean clone of the current commit, with
# nothing installed but what scripts/deps.sh installs there. A package the
# install lists forget then shows as a failure or a skip, and
# scripts/check-skips.sh fails on both.
#
#   scripts/test-fresh.sh [--keep] RELEASE
#
# Runs as root (debootstrap, chroot, mount), through sudo when started by
# another user. The chroot lives in a new folder under /var/tmp; every exit,
# Ctrl-C and failures included, unmounts it and removes it, unless --keep
# leaves it (and says where) for a look by hand. Exits with the suite's
# status. The machine's DNS and its own certificate authorities, where it
# has any, are copied in, so that the chroot reaches the archive and the npm
# registry as the machine does. The work runs under nice, to leave the
# machine's other work its share.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "test-fresh.sh: needs root (debootstrap, chroot, mount)" >&2; exit 2; }
  exec sudo -- "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "$here/.." && pwd)
usage='usage: test-fresh.sh [--keep] RELEASE'
keep=no
if [ "${1:-}" = --keep ]; then
  keep=yes
  shift
fi
release=${1:?$usage}
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }

readonly kNice=(nice -n 10)
readonly kCheckout=/root/dorlprint
readonly kPath=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
readonly kLocalAuthorities=/usr/local/share/ca-certificates

# The first Debian archive the machine's apt sources name, in the deb822
# format or the one-line one.
archive_uri() {
  local uri
  uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'tolower($1) == "uris:" && $2 ~ /\/debian\/?$/ { print $2; exit }')
  [ -n "$uri" ] || uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\/.*\/debian\/?$/) { print $i; exit } }')
  echo "${uri:-http://deb.debian.org/debian}"
}

root=
mounted=()
own_authorities=no
[ -n "$(ls -A "$kLocalAuthorities" 2>/dev/null)" ] && own_authorities=yes

# Ends what the suite left running in the chroot (a scheduler, a display
# server, a wine server): a process whose root is the chroot is the run's.
end_chroot_processes() {
  local link pid signal
  for signal in TERM KILL; do
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}
      pid=${pid%/root}
      [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && kill "-$signal" "$pid" 2>/dev/null
    done
    [ "$signal" = KILL ] || sleep 1
  done
  return 0
}

# Unmounts in the reverse order of mounting, then removes the folder; it
# removes nothing while anything is still mounted under it, as removing
# through a bind mount of /dev would reach the machine's own files.
clean_up() {
  local status=$? index
  trap - EXIT INT TERM HUP
  [ -n "$root" ] || exit "$status"
  if [ "$keep" = yes ]; then
    echo "test-fresh.sh: the chroot is kept in $root (mounts included)"
    exit "$status"
  fi
  end_chroot_processes
  rm -f "$root.debootstrap.log"
  for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
    umount "${mounted[index]}" 2>/dev/null || umount --lazy "${mounted[index]}" || true
  done
  if findmnt --list --noheadings --output TARGET | grep -q "^$root/"; then
    echo "test-fresh.sh: $root still has mounts; it is left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mount_in() {
  mount "$@"
  mounted+=("${*: -1}")
}

# Runs a command in the chroot with a clean environment: CI's, with no
# standard input, as root.
in_chroot() {
  local environment=(HOME=/root PATH="$kPath" LANG=C.UTF-8 CI=true DEBIAN_FRONTEND=noninteractive)
  [ "$own_authorities" = no ] || environment+=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
  "${kNice[@]}" chroot "$root" /usr/bin/env -i "${environment[@]}" "$@" </dev/null
}

seconds_since() {
  echo $(($(date +%s) - $1))
}

"$here/deps.sh" fresh
# The tree may be another user's, whom sudo made root: git is told to trust
# it for these two commands.
git_here=(git -c safe.directory='*')
commit=$("${git_here[@]}" -C "$source_tree" rev-parse HEAD)
root=$(mktemp -d /var/tmp/dorlprint-fresh-"$release".XXXXXX)
chmod 755 "$root"
started=$(date +%s)

# 1. The minimal system, with ca-certificates only where the machine has
#    authorities of its own to take in below.
packages=()
[ "$own_authorities" = no ] || packages=(--include=ca-certificates)
echo "test-fresh.sh: debootstrap $release from $(archive_uri) into $root"
"${kNice[@]}" debootstrap --variant=minbase "${packages[@]}" "$release" "$root" "$(archive_uri)" \
  >"$root.debootstrap.log" 2>&1 || { cat "$root.debootstrap.log" >&2; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
echo "test-fresh.sh: debootstrap took $(seconds_since "$started") s"

# 2. The machine's DNS and certificate authorities.
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ "$own_authorities" = yes ]; then
  cp -r "$kLocalAuthorities/." "$root$kLocalAuthorities/"
  in_chroot update-ca-certificates >/dev/null
fi

# 3. What the suite needs of the kernel: processes, devices, terminals,
#    shared memory and a /tmp of its own.
mount_in -t proc proc "$root/proc"
mount_in --bind /sys "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
mount_in -t tmpfs -o mode=1777 shm "$root/dev/shm"
mount_in -t tmpfs -o mode=1777 tmp "$root/tmp"

# 4. A clean clone of the current commit.
"${git_here[@]}" clone --quiet --no-hardlinks "$source_tree" "$root$kCheckout"
git -C "$root$kCheckout" checkout --quiet --detach "$commit"

# 5. The installs, timed on their own, then the suite, whose own call of
#    deps.sh then finds everything in place.
installs_started=$(date +%s)
in_chroot bash -c "cd $kCheckout && scripts/deps.sh"
echo "test-fresh.sh: the installs took $(seconds_since "$installs_started") s"
suite_started=$(date +%s)
status=0
in_chroot bash -c "cd $kCheckout && scripts/test.sh && scripts/check-skips.sh build/plain build/sanitize" || status=$?
echo "test-fresh.sh: the suite took $(seconds_since "$suite_started") s, all of it $(seconds_since "$started") s; status $status"
exit "$status"
