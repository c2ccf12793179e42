#!/bin/bash
# The conventional memory CORVANE.COM keeps while the command runs, to the
# byte, in DOSBox or on FreeDOS (the floppy as for the FreeDOS tests,
# tests/dos/freedos.sh): MCBWALK.COM, run by RIDAZID.BAT during the command
# and once directly, records DOS's memory control blocks; the difference in
# what MCBWALK could have (its own blocks and every free one) is all that
# Corvane and the command interpreter it starts keep, wherever they keep it:
# FreeCOM also takes a small block from the free memory high up.
# Usage: bench/dos_memory.sh BUILD-DIRECTORY [dosbox|freedos]
set -u
build=${1:?usage: dos_memory.sh BUILD-DIRECTORY [dosbox|freedos]}
source "$(dirname "$0")/../tests/dos/dos_machine.sh" "${2:-dosbox}"

dir=$(dos_dir)
dos_put "$build" "$dir" MCBWALK
printf '@MCBWALK DURING.BIN\r\n' >"$dir/RIDAZID.BAT"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
dos_run "$dir" 'MCBWALK DIRECT.BIN' "$(dos_redirected IN.TXT NUL "-opt x")" || exit 1

direct=$(program_block "$dir/DIRECT.BIN" MCBWALK)
during=$(program_block "$dir/DURING.BIN" MCBWALK)
block=$(program_block "$dir/DURING.BIN" CORVANE)
interpreter=$(program_block "$dir/DURING.BIN" COMMAND CORVANE)
kept=$(($(program_could_have "$dir/DIRECT.BIN" MCBWALK) - $(program_could_have "$dir/DURING.BIN" MCBWALK)))
[ -n "$direct" ] && [ -n "$during" ] && [ -n "$block" ] && [ -n "$interpreter" ] || { echo "no record of the blocks" >&2; exit 1; }
echo "memory control blocks while the command runs (segment owner paragraphs type name):"
mcb_blocks "$dir/DURING.BIN" | sed 's/^/  /'
echo
printf '%-46s %6d bytes\n' "largest block, MCBWALK run directly" $((direct * 16)) \
    "largest block, MCBWALK run by RIDAZID.BAT" $((during * 16)) \
    "kept while the command runs, in all" $((kept * 16)) \
    "  of which CORVANE.COM's block" $((block * 16)) \
    "  the command interpreter it starts, its block" $((interpreter * 16)) \
    "  and the rest (environments, small blocks)" $(((kept - block - interpreter) * 16))
