#!/bin/bash
# How deep CORVANE.COM's stack goes in DOSBox, for a few runs of the dialogue.
# The start-up code paints the 2,048-byte stack, and the hand-off paints the
# smaller stack it goes on on, the lowest part of it; MEMDUMP.COM, loaded at
# the same segment right after, shows how much of the paint is gone. For a
# run that hands over, that is the hand-off stack's depth
# (tests/dos/stack_test.sh checks it for every way on from the command).
# Usage: bench/dos_stack.sh BUILD-DIRECTORY
set -u
build=${1:?usage: dos_stack.sh BUILD-DIRECTORY}
source "$(dirname "$0")/../tests/dos/dosbox.sh"

map=$build/CORVANE.COM.map
fixed_end=$(($(map_symbol "$map" __fixed_end)))
stack_top=$(($(map_symbol "$map" __stack_top)))

l116=$(printf 'w%.0s' {1..116})
l117=${l116}w
# Runs with redirected input and output; the last one on the screen, with
# its keys from KEYS.COM.
names=("new command line" "no" "117 characters (failure report)" "break in the line"
    "input ends in the line" "new command line, on the screen")
hands_over=(1 0 0 0 0 1)
hand_off_size=$(hand_off_stack_bytes)
inputs=($'yy-warp 1\r' "n" "yy$l117"$'\r' $'yy-wa\003rp' "yy-warp" "")

dir=$(dosbox_dir)
cp "$build/CORVANE.COM" "$build/tests/dos/MEMDUMP.COM" "$build/tests/dos/KEYS.COM" "$dir/"
add_ridazid "$dir"
commands=()
last=$((${#names[@]} - 1))
for n in "${!names[@]}"; do
    [ "$n" = "$last" ] && break
    printf '%s' "${inputs[$n]}" >"$dir/IN$n.TXT"
    commands+=("CORVANE -opt x <IN$n.TXT >OUT$n.TXT" "MEMDUMP MEM$n.BIN")
done
commands+=(CLS 'KEYS yy-warp 1\r' "CORVANE -opt x" "MEMDUMP MEM$last.BIN" KEYS)
dosbox_run "$dir" "${commands[@]}" || exit 1

printf '%-34s %s\n' "run" "stack bytes used"
for n in "${!names[@]}"; do
    dump=$dir/MEM$n.BIN
    # (The transient part behind the resident code is overwritten before the
    # command.)
    if ! loaded_where_corvane_was "$build" "$dump"; then
        printf '%-34s %s\n' "${names[$n]}" "(not loaded at the same segment)"
        continue
    fi
    untouched=$(painted_bytes "$dump" "$fixed_end" $((stack_top - fixed_end)))
    if [ "${hands_over[$n]}" = 1 ]; then
        printf '%-34s %d of the hand-off stack'"'"'s %d\n' "${names[$n]}" \
            $((hand_off_size - untouched)) "$hand_off_size"
    else
        printf '%-34s %d of %d\n' "${names[$n]}" $((stack_top - fixed_end - untouched)) \
            $((stack_top - fixed_end))
    fi
done
