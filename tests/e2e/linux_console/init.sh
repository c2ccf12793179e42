#!/bin/busybox sh
# shellcheck shell=dash
# /init of the Linux console tests' initramfs: busybox's tools, the kernel's
# file systems, and a control shell on the first serial port that runs one
# command a line and ends each with a line break and "@@ STATUS". QEMU powers off when
# the host closes the line.
/bin/busybox --install -s /bin
mount -t devtmpfs dev /dev
mount -t proc proc /proc
mount -t sysfs sys /sys
mkdir -p /tmp
dmesg -n 1
stty -F /dev/ttyS0 -echo -onlcr
setsid sh -c '
    echo "@@ ready"
    while IFS= read -r line; do eval "$line"; printf "\\n@@ %s\\n" $?; done
' < /dev/ttyS0 > /dev/ttyS0 2>&1
poweroff -f
