#!/bin/bash
# How deep CORVANE.COM's stack goes after the command, in DOSBox, for every
# way on from it: the farewell (redirected and on the screen), the failure
# report with its exit pause on the screen, and the failure of an
# interpreter too large for the memory left. The hand-off goes on on a stack
# of its own, the lowest part of the stack above the fixed data, which it
# paints first; MEMDUMP.COM, loaded at the same segment after each run,
# shows how much of the paint is left. At least a quarter of that stack
# must be: its size is the deepest of these with headroom.
# Usage: stack_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1

map=$bin/CORVANE.COM.map
fixed_end=$(($(map_symbol "$map" __fixed_end)))
resident_end=$(($(map_symbol "$map" __resident_end)))
size=$(sed -n 's/^inline constexpr uint16_t hand_off_stack_bytes = \([0-9]*\);$/\1/p' \
    "$(dirname "$0")/../../process/set_up.h")
[ -n "$size" ] || { echo "FAIL the hand-off stack's size is not found"; exit 1; }

dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/MEMDUMP.COM" "$bin/tests/dos/KEYS.COM" \
    "$bin/tests/dos/LATEKEY.COM" "$dir/"
add_ridazid "$dir"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
# An .EXE header asking for a megabyte beyond its image: DOS cannot load it.
# Its name is as long as the others, so that the environment keeps its size.
printf 'MZ\x20\x00\x01\x00\x00\x00\x02\x00\xff\xff\xff\xff\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x1c\x00\x00\x00\x00\x00' \
    >"$dir/BIGGEST.EXE"
printf '\xc3' >>"$dir/BIGGEST.EXE"

names=("farewell, redirected" "farewell on the screen" "failure report and exit pause"
    "interpreter too large")
dosbox_run "$dir" \
    'CORVANE -opt x <IN.TXT >OUT0.TXT' 'MEMDUMP MEM0.BIN' \
    CLS 'KEYS yy-warp 1\r' 'CORVANE -opt x' 'MEMDUMP MEM1.BIN' \
    'SET COMSPEC=C:\MISSING.COM' CLS 'KEYS yn' LATEKEY 'CORVANE -opt x' \
    'SET COMSPEC=Z:\COMMAND.COM' 'MEMDUMP MEM2.BIN' \
    'SET COMSPEC=C:\BIGGEST.EXE' 'CORVANE -opt x <IN.TXT >OUT3.TXT' \
    'SET COMSPEC=Z:\COMMAND.COM' 'MEMDUMP MEM3.BIN' || exit 1

for n in "${!names[@]}"; do
    dump=$dir/MEM$n.BIN
    # The dump starts at offset 1000h; the program's resident code there must
    # match, or MEMDUMP.COM was not loaded where Corvane was.
    if ! cmp -s -n $((resident_end - 0x1000)) "$dump" \
        <(dd if="$bin/CORVANE.COM.image" bs=1 skip=$((0x1000 - 0x100)) status=none); then
        fail "${names[$n]}: MEMDUMP.COM not loaded at Corvane's segment"
        continue
    fi
    untouched=$(dd if="$dump" bs=1 skip=$((fixed_end - 0x1000)) count="$size" status=none |
        od -An -v -tx1 | tr -s ' ' '\n' | sed '/^$/d' | paste - - |
        awk '$1 == "5a" && $2 == "a5" { n += 2; next } { exit } END { print n + 0 }')
    if [ "$untouched" -lt $((size / 4)) ]; then
        fail "${names[$n]}: $((size - untouched)) bytes of the $size-byte stack used"
    else
        echo "ok   ${names[$n]}: $((size - untouched)) bytes of the $size-byte stack used"
    fi
done
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
