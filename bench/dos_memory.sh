#!/bin/bash
# The conventional memory CORVANE.COM keeps while the command runs, to the
# byte: MCBWALK.COM, run by RIDAZID.BAT during the command and once directly,
# records DOS's memory control blocks; the difference in the largest block a
# program gets is all that Corvane and the command interpreter it starts keep.
# Usage: bench/dos_memory.sh BUILD-DIRECTORY
set -u
build=${1:?usage: dos_memory.sh BUILD-DIRECTORY}
source "$(dirname "$0")/../tests/dos/dosbox.sh"

dir=$(dosbox_dir)
cp "$build/CORVANE.COM" "$build/tests/dos/MCBWALK.COM" "$dir/"
printf '@MCBWALK DURING.BIN\r\n' >"$dir/RIDAZID.BAT"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
dosbox_run "$dir" 'MCBWALK DIRECT.BIN' 'CORVANE -opt x <IN.TXT >NUL' || exit 1

direct=$(program_block "$dir/DIRECT.BIN" MCBWALK)
during=$(program_block "$dir/DURING.BIN" MCBWALK)
block=$(program_block "$dir/DURING.BIN" CORVANE)
[ -n "$direct" ] && [ -n "$during" ] && [ -n "$block" ] || { echo "no record of the blocks" >&2; exit 1; }
echo "memory control blocks while the command runs (segment owner paragraphs type name):"
mcb_blocks "$dir/DURING.BIN" | sed 's/^/  /'
echo
printf '%-44s %6d bytes\n' "largest block, MCBWALK run directly" $((direct * 16)) \
    "largest block, MCBWALK run by RIDAZID.BAT" $((during * 16)) \
    "kept while the command runs, in all" $(((direct - during) * 16)) \
    "  of which CORVANE.COM's block" $((block * 16)) \
    "  and its control block" 16 \
    "  the command interpreter and the rest" $(((direct - during - block - 1) * 16))
