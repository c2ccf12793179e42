#!/bin/bash
# How deep CORVANE.COM's stack goes after the command, in DOSBox, for every
# way on from it: the farewell (redirected and on the screen), the failure
# report with its exit pause on the screen, the failure of an interpreter
# too large for the memory left, and the farewell after a command that left a
# resident program right behind the block, which then cannot grow back (run
# without XMS, so that nothing is swapped: EATMEM.COM as the command
# interpreter holds all the memory it was given, and the block freed at the
# end is the largest for MEMDUMP.COM). The hand-off goes on on a stack
# of its own, the lowest part of the stack above the fixed data, which it
# paints first; MEMDUMP.COM, loaded at the same segment after each run,
# shows how much of the paint is left. At least a quarter of that stack
# must be: its size is the deepest of these with headroom.
# Usage: stack_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1

dir=$(dosbox_dir)
low=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/MEMDUMP.COM" "$bin/tests/dos/KEYS.COM" \
    "$bin/tests/dos/LATEKEY.COM" "$dir/"
cp "$bin/CORVANE.COM" "$bin/tests/dos/MEMDUMP.COM" "$bin/tests/dos/MCBWALK.COM" "$low/"
cp "$bin/tests/dos/EATMEM.COM" "$low/HOLDALL.COM"
add_ridazid "$dir"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
printf 'yy-warp 1\r' >"$low/IN.TXT"
# An .EXE header asking for a megabyte beyond its image: DOS cannot load it.
# Its name is as long as the others, so that the environment keeps its size.
printf 'MZ\x20\x00\x01\x00\x00\x00\x02\x00\xff\xff\xff\xff\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x1c\x00\x00\x00\x00\x00' \
    >"$dir/BIGGEST.EXE"
printf '\xc3' >>"$dir/BIGGEST.EXE"

names=("farewell, redirected" "farewell on the screen" "failure report and exit pause"
    "interpreter too large" "resident program behind the block")
# The dump of case N in MEM<N>.BIN of its session's directory.
dirs=("$dir" "$dir" "$dir" "$dir" "$low")
dosbox_run "$dir" \
    'CORVANE -opt x <IN.TXT >OUT0.TXT' 'MEMDUMP MEM0.BIN' \
    CLS 'KEYS yy-warp 1\r' 'CORVANE -opt x' 'MEMDUMP MEM1.BIN' \
    'SET COMSPEC=C:\MISSING.COM' CLS 'KEYS yn' LATEKEY 'CORVANE -opt x' \
    'SET COMSPEC=Z:\COMMAND.COM' 'MEMDUMP MEM2.BIN' \
    'SET COMSPEC=C:\BIGGEST.EXE' 'CORVANE -opt x <IN.TXT >OUT3.TXT' \
    'SET COMSPEC=Z:\COMMAND.COM' 'MEMDUMP MEM3.BIN' &
main_session=$!
# (The names of the interpreters are as long as each other.)
DOSBOX_XMS=false dosbox_run "$low" \
    'SET COMSPEC=C:\HOLDALL.COM' 'CORVANE -opt x <IN.TXT >OUT4.TXT' \
    'SET COMSPEC=Z:\COMMAND.COM' 'MEMDUMP MEM4.BIN' 'MCBWALK M4.BIN' || exit 1
wait "$main_session" || exit 1

# The low-memory case is what it claims: the farewell, and the block that
# MCBWALK.COM got where Corvane's was is hemmed in by HOLDALL's blocks.
farewell=$(tail -n 1 "$low/OUT4.TXT" 2>/dev/null | tr -d '\r')
[ "$farewell" = "Hope you enjoyed that game of doom! :)" ] ||
    fail "${names[4]}: no farewell at the end: [$farewell]"
behind=$(mcb_blocks "$low/M4.BIN" | awk "$mcb_number"'
    { segment[NR] = $1; owner[NR] = $2; name[NR] = $5 }
    END {
        for (i = 1; i < NR; i++) if (name[i] == "MCBWALK" && number(owner[i]) == number(segment[i]) + 1) break
        for (j = 1; j <= NR; j++) if (name[j] == "HOLDALL") print (owner[i + 1] == owner[j] ? "held" : "free")
    }')
[ "$behind" = held ] || fail "${names[4]}: the memory behind the block is [$behind], not held by HOLDALL"

for n in "${!names[@]}"; do
    hand_off_stack_checked "${names[$n]}" "$bin" "${dirs[$n]}/MEM$n.BIN"
done
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
