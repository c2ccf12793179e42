#!/bin/bash
# CORVANE.COM's transient part in DOSBox. Before the command it is overwritten
# with bytes that end the program at once if anything still runs them: after
# a hand-off MEMDUMP.COM, loaded at the same segment, finds them there. Every
# way on from the command then runs without them: the farewell, the
# interpreter that is not there, the interpreter that does not fit in memory,
# each with its exit status and output (the exit pause after the command:
# screen_test.sh).
# Usage: transient_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1

map=$bin/CORVANE.COM.map
start=$(($(map_symbol "$map" __transient_start)))
[ "$start" -gt $((0x1000)) ] || { echo "FAIL no transient part in the map"; exit 1; }

nl=$'\r\n'
intro="Corvane v1.0${nl}(C) 2026 Corvane makers${nl}${nl}The Command line is as follows:${nl}"
intro+="doom ${nl}${nl}Would you like to run DOOM?${nl}Would you like to modify the command line?${nl}"
farewell="${nl}${nl}Hope you enjoyed that game of doom! :)${nl}"
report() { printf -v "$1" '%s' "${nl}${nl}${nl}$2 in module DOOM     at address SSSS:OOOO${nl}"; }
report illegal 'Illegal function call'
report no_memory 'Out of memory'

dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/MEMDUMP.COM" "$dir/"
printf 'yn' >"$dir/IN.TXT"
# An .EXE header asking for a megabyte beyond its image: DOS cannot load it.
printf 'MZ\x20\x00\x01\x00\x00\x00\x02\x00\xff\xff\xff\xff\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x1c\x00\x00\x00\x00\x00' \
    >"$dir/BIG.EXE"
printf '\xc3' >>"$dir/BIG.EXE"

names=() setups=() statuses=() outputs=()
add() { names+=("$1") setups+=("$2") statuses+=("$3") outputs+=("$4"); }
# name                    COMSPEC                exit status / standard output
add "farewell"              'Z:\COMMAND.COM'       0 "${intro}${farewell}"
add "interpreter not there" 'C:\MISSING.COM'       5 "${intro}${illegal}"
add "interpreter too large" 'C:\BIG.EXE'           7 "${intro}${no_memory}"

add_ridazid "$dir"
commands=()
for n in "${!names[@]}"; do
    commands+=("SET COMSPEC=${setups[$n]}" "CORVANE <IN.TXT >OUT$n.TXT"
               "$(dosbox_status "$dir" "ST$n.TXT" 1 5 7 255)" 'SET COMSPEC=Z:\COMMAND.COM')
done
commands+=("CORVANE <IN.TXT >NUL" "MEMDUMP MEM.BIN")
dosbox_run "$dir" "${commands[@]}" || exit 1

for n in "${!names[@]}"; do
    got_status=$(tr -d '\r\n ' <"$dir/ST$n.TXT" 2>/dev/null)
    got=$(sed 's/at address [0-9A-F]\{4\}:[0-9A-F]\{4\}/at address SSSS:OOOO/' "$dir/OUT$n.TXT" 2>/dev/null; echo .)
    if [ "$got_status" != "${statuses[$n]}" ] || [ "${got%.}" != "${outputs[$n]}" ]; then
        fail "${names[$n]}: exit status [$got_status], expected ${statuses[$n]}; output:"
        printf '%s' "${got%.}" | cat -A | sed 's/^/    /'
    else
        echo "ok   ${names[$n]}"
    fi
done

# From the transient part's start on, the slide (F8h) that leads to the jump
# in the segment's last three bytes; the loading of MEMDUMP.COM puts its own
# words on the stack at the segment's top, so the last 16 bytes are not
# compared.
slide=$((0xFFF0 - start))
got=$(dd if="$dir/MEM.BIN" bs=1 skip=$((start - 0x1000)) count=$slide status=none |
    tr -d '\370' | wc -c)
if [ "$(stat -c %s "$dir/MEM.BIN")" = $((0x10000 - 0x1000)) ] && [ "$got" = 0 ]; then
    echo "ok   transient part overwritten before the command ($slide bytes compared)"
else
    fail "the transient part is not overwritten before the command ($got bytes differ)"
fi
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
