#!/usr/bin/env bash
# Boots a VM with a real USB printer stack and runs the programs in it: this
# machine's Debian release's own kernel (downloaded with apt-get and
# unpacked here, never installed), its usblp driver bound to a USB printer
# gadget (f_printer on dummy_hcd) that tests/usbvm/printer_side.c plays, in
# qemu's TCG (no KVM needed). One boot runs every case of guest_init.sh; its
# results (WORK/results.txt) are judged by check.sh.
#
#   usb_vm.sh PROGRAM_DIR PRINTER_SIDE WORK
#
# PROGRAM_DIR holds the dorlprint and nodorlprint to try (a build's
# platform/posix), PRINTER_SIDE the static printer_side program; WORK keeps
# the kernel (fetched once), the initramfs, the console log and the
# results. DORLPRINT_TEST_TIME_SCALE_BUILT stretches the guards.
set -euo pipefail
usage='usage: usb_vm.sh PROGRAM_DIR PRINTER_SIDE WORK'
programs=$(cd "${1:?$usage}" && pwd)
printer_side=${2:?$usage}
work=${3:?$usage}
[ $# -eq 3 ] || { echo "$usage" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
scale=${DORLPRINT_TEST_TIME_SCALE_BUILT:-1}
# The modules the stack needs; what they depend on is read from each one.
readonly kModules=(usblp dummy_hcd usb_f_printer)
mkdir -p "$work"
work=$(cd "$work" && pwd)
started=$(date +%s)

# 1. The kernel package: the image that linux-image-amd64 stands for,
#    fetched once into WORK/kernel.
package=$(apt-cache depends linux-image-amd64 | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')
[ -n "$package" ] || { echo "usb_vm.sh: apt-cache names no kernel image for linux-image-amd64" >&2; exit 1; }
kernel=$work/kernel
if [ "$(cat "$kernel/package" 2>/dev/null)" != "$package" ]; then
  rm -rf "$kernel"
  mkdir -p "$kernel/download"
  # apt's lists may be older than the archive, whose older image is then
  # gone: as root, the lists are brought up to date once and the fetch tried
  # again.
  fetch() {
    (cd "$kernel/download" && apt-get download -q "$package" 2>&1 | grep -v '^W: Download is performed unsandboxed') || true
    compgen -G "$kernel/download/*.deb" >/dev/null
  }
  if ! fetch && [ "$(id -u)" -eq 0 ]; then
    apt-get update -q >/dev/null
    package=$(apt-cache depends linux-image-amd64 | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')
    fetch || true
  fi
  deb=$(compgen -G "$kernel/download/*.deb" | head -1 || true)
  [ -n "$deb" ] || { echo "usb_vm.sh: apt-get download $package fetched nothing" >&2; exit 1; }
  dpkg-deb -x "$deb" "$kernel/root"
  rm -rf "$kernel/download"
  echo "$package" >"$kernel/package"
fi
vmlinuz=$(ls "$kernel"/root/boot/vmlinuz-* | head -1)
modules=
for folder in "$kernel"/root/lib/modules/* "$kernel"/root/usr/lib/modules/*; do
  [ -d "$folder/kernel" ] && { modules=$folder; break; }
done
[ -n "$modules" ] || { echo "usb_vm.sh: $package has no modules" >&2; exit 1; }

# 2. The initramfs: busybox, the modules (uncompressed, for busybox's
#    insmod) in the order they load, the programs with the libraries ldd
#    names, the terminfo entry of TERM=linux, the printer's side and the
#    init that runs the cases.
root=$work/initramfs
rm -rf "$root"
mkdir -p "$root"/{bin,dev,proc,sys,tmp,modules,usr/share/terminfo/l}
busybox=$(command -v busybox) || { echo "usb_vm.sh: no busybox (busybox-static)" >&2; exit 1; }
if ldd "$busybox" >/dev/null 2>&1; then
  echo "usb_vm.sh: $busybox is not static: the VM needs busybox-static's" >&2
  exit 1
fi
cp "$busybox" "$root/bin/busybox"
cp "$printer_side" "$root/bin/printer_side"
cp "$here/guest_init.sh" "$root/init"
chmod 755 "$root/init" "$root/bin/printer_side"

module_file() {
  local name=$1 file
  file=$(find "$modules/kernel" \( -name "$name.ko" -o -name "$name.ko.*" -o -name "${name//_/-}.ko" \
    -o -name "${name//_/-}.ko.*" -o -name "${name//-/_}.ko" -o -name "${name//-/_}.ko.*" \) | head -1)
  [ -n "$file" ] || { echo "usb_vm.sh: no module $name in $package" >&2; exit 1; }
  case "$file" in
    *.ko.xz) xz -dc "$file" ;;
    *.ko.zst) zstd -dcq "$file" ;;
    *.ko.gz) gzip -dc "$file" ;;
    *) cat "$file" ;;
  esac
}
order=()
declare -A placed=()
place() {
  local name=$1 depends dependency
  [ -z "${placed[$name]:-}" ] || return 0
  placed[$name]=1
  module_file "$name" >"$root/modules/$name.ko"
  depends=$(objcopy -O binary --only-section=.modinfo "$root/modules/$name.ko" /dev/stdout |
    tr '\0' '\n' | sed -n 's/^depends=//p')
  for dependency in ${depends//,/ }; do place "$dependency"; done
  order+=("$name.ko")
}
for name in "${kModules[@]}"; do place "$name"; done
printf '%s\n' "${order[@]}" >"$root/modules/order"

for program in dorlprint nodorlprint; do
  cp "$programs/$program" "$root/bin/$program"
  for library in $(ldd "$programs/$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }'); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
  done
done
entry=
for folder in /etc/terminfo /lib/terminfo /usr/lib/terminfo /usr/share/terminfo; do
  [ -f "$folder/l/linux" ] && { entry=$folder/l/linux; break; }
done
[ -n "$entry" ] || { echo "usb_vm.sh: no terminfo entry for linux (ncurses-base)" >&2; exit 1; }
cp -L "$entry" "$root/usr/share/terminfo/l/linux"
(cd "$root" && find . | busybox cpio -o -H newc --quiet) | gzip -1 >"$work/initramfs.cpio.gz"
prepared=$(date +%s)

# 3. The boot: the console on the first serial port, the results on the
#    second; the VM powers off after the last case.
rm -f "$work/results.txt" "$work/results.serial" "$work/console.log"
status=0
timeout -s KILL $((600 * scale)) qemu-system-x86_64 -accel tcg -m 256 -nographic -no-reboot -monitor none \
  -kernel "$vmlinuz" -initrd "$work/initramfs.cpio.gz" \
  -append "console=ttyS0 quiet loglevel=3 panic=-1 scale=$scale" \
  -serial "file:$work/console.log" -serial "file:$work/results.serial" </dev/null || status=$?
# The serial line ends each line with CR LF.
tr -d '\r' <"$work/results.serial" >"$work/results.txt" 2>/dev/null || true
finished=$(date +%s)
echo "usb_vm.sh: $package; preparing took $((prepared - started)) s, the VM $((finished - prepared)) s"
if [ "$status" -ne 0 ] || ! grep -qx 'end' "$work/results.txt" 2>/dev/null; then
  echo "usb_vm.sh: the VM did not finish its cases (qemu status $status); its console:" >&2
  tail -n 40 "$work/console.log" >&2 || true
  exit 1
fi
if grep '^broken ' "$work/results.txt" >&2; then
  echo "usb_vm.sh: the USB printer stack did not come up; the VM's console:" >&2
  tail -n 40 "$work/console.log" >&2
  exit 1
fi
