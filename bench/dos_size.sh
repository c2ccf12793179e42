#!/bin/bash
# The size of CORVANE.COM and where it goes: the image, the fixed data and
# the stack in its one segment, and the code and constant bytes of each
# source file.
# Usage: bench/dos_size.sh BUILD-DIRECTORY
set -u
build=${1:?usage: dos_size.sh BUILD-DIRECTORY}
map=$build/CORVANE.COM.map
symbol() { grep -E "^ +0x[0-9a-f]+ +$1 = " "$map" | awk '{ print $1 }' | head -n 1; }

printf 'CORVANE.COM          %6d bytes\n' "$(stat -c %s "$build/CORVANE.COM")"
printf 'fixed data ends at   %6d (%s)\n' $(($(symbol __fixed_end))) "$(symbol __fixed_end)"
printf 'stack top            %6d (%s)\n' $(($(symbol __stack_top))) "$(symbol __stack_top)"
echo
echo "code and constants by source file (bytes):"
size "$build"/platform/dos/corvane_com.objects/*.o | awk 'NR > 1 { n = $6; sub(/.*objects\//, "", n); sub(/\.o$/, "", n); print $1, n }' |
    sort -rn | awk '{ printf "  %6d  %s\n", $1, $2 }'
