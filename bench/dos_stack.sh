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
resident_end=$(($(map_symbol "$map" __resident_end)))

l116=$(printf 'w%.0s' {1..116})
l117=${l116}w
# Runs with redirected input and output; the last one on the screen, with
# its keys from KEYS.COM.
names=("new command line" "no" "117 characters (failure report)" "break in the line"
    "input ends in the line" "new command line, on the screen")
hands_over=(1 0 0 0 0 1)
hand_off_size=$(sed -n 's/^inline constexpr uint16_t hand_off_stack_bytes = \([0-9]*\);$/\1/p' \
    "$(dirname "$0")/../process/set_up.h")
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
    # The dump starts at offset 1000h; the program's resident code there must
    # match (the transient part behind it is overwritten before the command).
    if ! cmp -s -n $((resident_end - 0x1000)) "$dump" \
        <(dd if="$build/CORVANE.COM.image" bs=1 skip=$((0x1000 - 0x100)) status=none); then
        printf '%-34s %s\n' "${names[$n]}" "(not loaded at the same segment)"
        continue
    fi
    untouched=$(dd if="$dump" bs=1 skip=$((fixed_end - 0x1000)) count=$((stack_top - fixed_end)) \
        status=none | od -An -v -tx1 | tr -s ' ' '\n' | sed '/^$/d' | paste - - |
        awk '$1 == "5a" && $2 == "a5" { n += 2; next } { exit } END { print n + 0 }')
    if [ "${hands_over[$n]}" = 1 ]; then
        printf '%-34s %d of the hand-off stack'"'"'s %d\n' "${names[$n]}" \
            $((hand_off_size - untouched)) "$hand_off_size"
    else
        printf '%-34s %d of %d\n' "${names[$n]}" $((stack_top - fixed_end - untouched)) \
            $((stack_top - fixed_end))
    fi
done
