#!/bin/bash
# CORVANE.COM in DOSBox with little memory left by a resident EATMEM.COM:
# with room for its whole segment (64 KB: the transient part runs at its top)
# the dialogue runs; with room for the file but not the rest (DOS loads no
# .COM into less than its file), the start-up refuses before it unpacks or
# touches memory beyond its block.
# Usage: memory_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1
failures=0
dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/EATMEM.COM" "$dir/"
add_ridazid "$dir"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
# Between the paragraphs DOS needs to load the file and those the image with
# its fixed data and stack takes (linker map).
file_paragraphs=$((($(stat -c %s "$bin/CORVANE.COM") + 0x100 + 15) / 16))
image_paragraphs=$(grep -E "^ +0x[0-9a-f]+ +__image_paragraphs = " "$bin/CORVANE.COM.map" |
    awk '{ print $1 }')
short=$(printf '%04X' $(((file_paragraphs + image_paragraphs) / 2)))
enough=1040
dosbox_run "$dir" "EATMEM $enough" 'CORVANE <IN.TXT >OUT1.TXT' "$(dosbox_status "$dir" ST1.TXT 1 255)" \
    "EATMEM $short" 'CORVANE <IN.TXT >OUT2.TXT' "$(dosbox_status "$dir" ST2.TXT 1 255)" || exit 1

check() {
    local name=$1 status_file=$2 want_status=$3 out=$4 want=$5
    local status got
    status=$(tr -d '\r\n ' <"$dir/$status_file" 2>/dev/null)
    got=$(cat "$dir/$out" 2>/dev/null; echo .)
    if [ "$status" != "$want_status" ] || [ "${got%.}" != "$want" ]; then
        echo "FAIL $name: exit status [$status], expected $want_status; output:"
        printf '%s' "${got%.}" | cat -A | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

nl=$'\r\n'
dialogue="Corvane v1.0${nl}(C) 2026 Corvane makers${nl}${nl}The Command line is as follows:${nl}"
dialogue+="doom ${nl}${nl}Would you like to run DOOM?${nl}Would you like to modify the command line?${nl}"
dialogue+="${nl} ----------------- Old command line ----------------- ${nl}doom ${nl}${nl}"
dialogue+=" ----------------- New command line ----------------- ${nl}doom -warp 1${nl}${nl}${nl}${nl}"
dialogue+="Hope you enjoyed that game of doom! :)${nl}"
check "$((0x$enough / 64)) KB" ST1.TXT 0 OUT1.TXT "$dialogue"
[ "$(recorded_arguments "$dir")" = "-warp 1" ] ||
    { echo "FAIL $((0x$enough / 64)) KB: RIDAZID received [$(recorded_arguments "$dir")]"; failures=$((failures + 1)); }
check "$((0x$short / 64)) KB" ST2.TXT 255 OUT2.TXT "${nl}Out of memory${nl}"
[ $failures = 0 ] || exit 1
