#!/usr/bin/env bash
# Corvane on the Linux console: Debian's kernel booted in QEMU with an
# initramfs made here (busybox, the static corvane, a RIDAZID that records
# what it received, a control shell on the serial port), Corvane on tty1
# with TERM=linux, keys pressed through QEMU's monitor, the cells and
# attributes read from /dev/vcsa1. The VGA text console (vgacon, 80x25) and
# a framebuffer console (vesafb, 128x48) boot at once.
# Usage: linux_console_test.sh STATIC-CORVANE CONSOLE-STATE
# Without the kernel (Debian's linux-image-amd64, which ./test.sh installs)
# the test is skipped, except with CI=true, where it fails.
set -uo pipefail
corvane=${1:?usage: linux_console_test.sh STATIC-CORVANE CONSOLE-STATE}
console_state=${2:?usage: linux_console_test.sh STATIC-CORVANE CONSOLE-STATE}
here=$(cd "$(dirname "$0")" && pwd)

missing() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL $1 is missing (./test.sh installs it)"
        exit 1
    fi
    echo "skipped: $1 is missing (./test.sh installs it)"
    exit 77
}
kernel=$(find /boot -maxdepth 1 -name 'vmlinuz-*-amd64' 2> /dev/null | sort -V | tail -n 1)
if [ -z "$kernel" ] || [ ! -r "$kernel" ]; then missing "Debian's kernel (linux-image-amd64)"; fi
for tool in qemu-system-x86_64 python3 cpio gzip; do
    command -v "$tool" > /dev/null || missing "$tool"
done
busybox=$(command -v busybox) || missing "busybox (busybox-static)"
# The initramfs holds no C library: the busybox there must be static.
if readelf -l "$busybox" 2> /dev/null | grep -q 'program interpreter'; then
    missing "a static busybox (busybox-static)"
fi

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# The initramfs: busybox's tools are linked by /init itself; the C.UTF-8
# locale lets the static corvane write the PC's glyphs in UTF-8, which the
# console shows with the code page 437 font it boots with.
root=$work/root
mkdir -p "$root/bin" "$root/dev" "$root/proc" "$root/sys" "$root/tmp" "$root/usr/lib/locale"
cp "$busybox" "$root/bin/busybox"
cp "$corvane" "$root/bin/corvane"
cp "$console_state" "$root/bin/console_state"
cp "$here/init.sh" "$root/init"
cp "$here/run.sh" "$root/bin/run"
cp "$here/ridazid.sh" "$root/bin/RIDAZID"
chmod +x "$root/init" "$root/bin/"*
[ -d /usr/lib/locale/C.utf8 ] && cp -r /usr/lib/locale/C.utf8 "$root/usr/lib/locale/"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) > "$work/initrd.gz" ||
    { echo "FAIL the initramfs could not be made"; exit 1; }

python3 -B "$here/console_test.py" "$kernel" "$work/initrd.gz" "$work"
