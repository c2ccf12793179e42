#!/bin/bash
# The conventional memory CORVANE.COM keeps while the command runs on
# FreeDOS, to the byte: MCBWALK.COM, run by RIDAZID.BAT during the command and
# once directly, records DOS's memory control blocks; the difference in the
# largest block a program gets is all that Corvane and the FreeCOM it starts
# keep. The floppy as for the FreeDOS tests (tests/dos/freedos.sh).
# Usage: bench/freedos_memory.sh BUILD-DIRECTORY
set -u
build=${1:?usage: freedos_memory.sh BUILD-DIRECTORY}
source "$(dirname "$0")/../tests/dos/freedos.sh"

dir=$(freedos_dir)
cp "$build/CORVANE.COM" "$build/tests/dos/MCBWALK.COM" "$build/tests/dos/POWEROFF.COM" "$dir/"
printf '@MCBWALK DURING.BIN\r\n' >"$dir/RIDAZID.BAT"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
freedos_run "$dir" 'MCBWALK DIRECT.BIN' '<IN.TXT >NUL CORVANE -opt x' || exit 1

direct=$(program_block "$dir/DIRECT.BIN" MCBWALK)
during=$(program_block "$dir/DURING.BIN" MCBWALK)
block=$(program_block "$dir/DURING.BIN" CORVANE)
# The interpreter Corvane started: the first block behind Corvane's that a
# PSP of FreeCOM starts.
interpreter=$(mcb_blocks "$dir/DURING.BIN" | awk '
    function number(hex,   n, i) {
        n = 0
        for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789ABCDEF", substr(hex, i, 1)) - 1
        return n
    }
    $5 == "CORVANE" { behind = 1 }
    behind && $5 == "COMMAND" && number($2) == number($1) + 1 { print $3; exit }')
[ -n "$direct" ] && [ -n "$during" ] && [ -n "$block" ] && [ -n "$interpreter" ] || { echo "no record of the blocks" >&2; exit 1; }
echo "memory control blocks while the command runs (segment owner paragraphs type name):"
mcb_blocks "$dir/DURING.BIN" | sed 's/^/  /'
echo
printf '%-44s %6d bytes\n' "largest block, MCBWALK run directly" $((direct * 16)) \
    "largest block, MCBWALK run by RIDAZID.BAT" $((during * 16)) \
    "kept while the command runs, in all" $(((direct - during) * 16)) \
    "  of which CORVANE.COM's block" $((block * 16)) \
    "  the FreeCOM it starts, its block" $((interpreter * 16)) \
    "  and the rest (environments, control blocks)" $(((direct - during - block - interpreter) * 16))
