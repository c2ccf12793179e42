#!/bin/bash
# Packed programs in DOSBox: PACKCHK.COM finds its table intact after the
# unpacking, and CORVANE.COM's resident code and constants in memory, after a
# run, are those of the linked image (MEMDUMP.COM, loaded at the same segment
# right after, shows them from offset 1000h). The file takes at most 16 KB.
# Usage: pack_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1

dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/PACKCHK.COM" "$bin/tests/dos/MEMDUMP.COM" "$dir/"
add_ridazid "$dir"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
dosbox_run "$dir" 'PACKCHK' "$(dosbox_status "$dir" ST.TXT 1 255)" \
    'CORVANE <IN.TXT >OUT.TXT' 'MEMDUMP MEM.BIN' || exit 1

size=$(stat -c %s "$bin/CORVANE.COM")
[ "$size" -le 16384 ] && echo "ok   CORVANE.COM on disk: $size bytes" ||
    fail "CORVANE.COM takes $size bytes on disk, more than 16 KB"
status=$(tr -d '\r\n ' <"$dir/ST.TXT" 2>/dev/null)
[ "$status" = 0 ] && echo "ok   table unpacked" || fail "PACKCHK.COM ended with status [$status]"

# The resident code and constants run from 100h to the end of the resident
# part (the transient part behind it moves up at start-up, and is overwritten
# before the command).
map=$bin/CORVANE.COM.map
resident_end=$(($(map_symbol "$map" __resident_end)))
count=$((resident_end - 0x1000))
if [ "$(recorded_arguments "$dir")" != "-warp 1" ]; then
    fail "CORVANE.COM did not hand over: RIDAZID received [$(recorded_arguments "$dir")]"
elif [ $count -le 0 ] || ! cmp -s -n $count "$dir/MEM.BIN" \
    <(dd if="$bin/CORVANE.COM.image" bs=1 skip=$((0x1000 - 0x100)) status=none); then
    fail "CORVANE.COM's code in memory differs from the image ($count bytes from 1000h compared)"
else
    echo "ok   CORVANE.COM unpacked ($count bytes from 1000h compared)"
fi
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
