# A FreeDOS machine whose hard disk C: has a sector that cannot be read, for
# the FreeDOS tests of critical errors on reading. Source after freedos.sh;
# then:
#   bad_sector_start BUILD DIR WHEN COMMAND...
#       boot DIR (freedos_start) with CORVANE.COM, DSKRESET.COM, MCBWALK.COM,
#       IVTDUMP.COM and MEMDUMP.COM on A:, and C: holding OUT.TXT of exactly
#       one sector, so that what is appended starts the file's second sector.
#       Reads of that sector fail: WHEN is "never", "start" (from the start)
#       or "armed" (once anything has been written to C:, as when DOS writes
#       out its buffers).
# The disk: 32 cylinders of 16 heads and 63 sectors (QEMU's geometry for its
# size), one FAT partition from sector 63.
bad_sector_hidden=63
bad_sector_total=$((32 * 16 * 63))

bad_sector_disk() {
    local disk=$1 partition=$1@@$((bad_sector_hidden * 512))
    python3 - "$disk" "$bad_sector_total" "$bad_sector_hidden" <<'PYTHON' || return 1
import struct, sys
disk, total, hidden = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
image = bytearray(total * 512)
# Active, type 01h (FAT12); the CHS fields are never read.
image[446:462] = struct.pack('<B3sB3sII', 0x80, b'\x01\x01\x00', 0x01, b'\x0f\x3f\x1f',
                             hidden, total - hidden)
image[510:512] = b'\x55\xaa'
open(disk, 'wb').write(image)
PYTHON
    mformat -i "$partition" -T $((bad_sector_total - bad_sector_hidden)) -h 16 -s 63 \
        -H $bad_sector_hidden :: || return 1
    { for _ in $(seq 64); do printf 'old old\r\n'; done; } | head -c 512 >"$disk.old"
    mcopy -i "$partition" "$disk.old" ::/OUT.TXT && rm "$disk.old"
}

# The disk sector (from the disk's start) behind OUT.TXT's first one.
bad_sector_number() {
    local partition=$1@@$((bad_sector_hidden * 512)) info cluster
    info=$(minfo -i "$partition" ::)
    field() { sed -n "s/^$1: *\([0-9]*\).*/\1/p" <<<"$info" | head -n 1; }
    cluster=$(mshowfat -i "$partition" ::/OUT.TXT | sed -n 's/.*<\([0-9]*\).*/\1/p')
    echo $((bad_sector_hidden + $(field 'reserved (boot) sectors') +
        $(field 'fats') * $(field 'sectors per fat') +
        $(field 'max available root directory slots') * 32 / 512 +
        (cluster - 2) * $(field 'cluster size') + 1))
}

# QEMU's blkdebug rules for reads of SECTOR failing WHEN.
bad_sector_rules() {
    local sector=$1 when=$2
    if [ "$when" = armed ]; then
        printf '[set-state]\nstate = "1"\nevent = "write_aio"\nnew_state = "2"\n\n'
        printf '[inject-error]\nstate = "2"\n'
    else
        printf '[inject-error]\n'
    fi
    printf 'event = "read_aio"\nsector = "%s"\niotype = "read"\nerrno = "5"\n' "$sector"
}

bad_sector_start() {
    local bin=$1 dir=$2 when=$3 tool disk
    shift 3
    cp "$bin/CORVANE.COM" "$dir/"
    for tool in DSKRESET MCBWALK IVTDUMP MEMDUMP POWEROFF; do
        cp "$bin/tests/dos/$tool.COM" "$dir/"
    done
    bad_sector_disk "$dir.c.img" || { fail "the hard disk for $dir"; return 1; }
    disk=$dir.c.img
    if [ "$when" != never ]; then
        bad_sector_rules "$(bad_sector_number "$dir.c.img")" "$when" >"$dir.rules"
        disk=blkdebug:$dir.rules:$dir.c.img
    fi
    FREEDOS_QEMU=(-drive "file=$disk,format=raw,if=ide,index=0")
    freedos_start "$dir" "$@"
    FREEDOS_QEMU=()
}
