#!/bin/bash
# How deep CORVANE.COM's hand-off stack goes on FreeDOS, for the farewell and
# for a critical error while the farewell is written, which DOSBox cannot
# give: standard output goes to C:OUT.TXT, whose second sector cannot be read
# once C: has been written to (freedos_bad_sector.sh). The dialogue is
# written there through DOS's buffers; the command (RIDAZID.BAT) has DOS
# write them out and forget them (DSKRESET.COM), which arms the error; the
# farewell then needs that sector read back and the read fails inside
# Corvane's write. MEMDUMP.COM, loaded at Corvane's segment right after it,
# shows how much of the paint of the hand-off's stack is left: at least a
# quarter, as tests/dos/stack_test.sh wants in DOSBox. The endings themselves
# are checked by freedos_critical_test.sh.
# Usage: freedos_stack_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/freedos.sh"
source "$(dirname "$0")/freedos_bad_sector.sh"
bin=$1

# name / when the read fails / Corvane's exit status
cases=(
    "the farewell|never|0"
    "a read error while the farewell is written|armed|57"
)
dirs=()
for n in "${!cases[@]}"; do
    IFS='|' read -r name when _ <<<"${cases[$n]}"
    dir=$(freedos_dir)
    dirs+=("$dir")
    printf yn >"$dir/IN.TXT"
    printf '@DSKRESET\r\n' >"$dir/RIDAZID.BAT"
    # The status goes through FreeCOM's own commands alone, so that
    # MEMDUMP.COM is the first program loaded after Corvane.
    bad_sector_start "$bin" "$dir" "$when" '<IN.TXT >>C:OUT.TXT CORVANE -opt x' \
        "$(freedos_status "$dir" ST.TXT 1 57 255)" 'MEMDUMP MEM.BIN'
done

for n in "${!cases[@]}"; do
    IFS='|' read -r name _ want_status <<<"${cases[$n]}"
    dir=${dirs[$n]}
    freedos_finish "$dir" || { fail "$name: the boot"; continue; }
    status=$(tr -d '\r\n ' 2>/dev/null <"$dir/ST.TXT")
    [ "$status" = "$want_status" ] || { fail "$name: exit status [$status], expected $want_status"; continue; }
    hand_off_stack_checked "$name" "$bin" "$dir/MEM.BIN"
done
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
