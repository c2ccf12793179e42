#!/bin/bash
# A Ctrl+Break that arrives while CORVANE.COM comes back from extended
# memory, on FreeDOS, which looks for a break in every call while Ctrl-Break
# checking is on. FAKEXMS.COM is the XMS driver that the floppy lacks, so
# that Corvane swaps itself out. The command, BRKLEFT.COM named by COMSPEC,
# turns checking on and ends; at the next resize, the stub's taking its
# block back, LATEBRK.COM puts a Ctrl+C in place, and FreeDOS finds it and
# calls INT 23h. The stub holds INT 23h meanwhile, so Corvane comes back and
# ends with its farewell and status 0, the vectors, the memory control
# blocks and the free extended memory as found; DOS has taken the break, and
# checking is left on, as the command left it. (Without the hold, the
# break ends the stub with the image still in extended memory, and the batch
# file never goes on.) A first run, with MCBWALK.COM as RIDAZID, shows that
# Corvane is swapped out there.
# Usage: late_break_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/freedos.sh"
bin=$1
# (swap.S sets the stub's size itself: the symbol is not in the map.)
swap_paragraphs=$((0x$(nm "$bin/CORVANE.COM.elf" | awk '$3 == "__swap_paragraphs" { print $1 }')))

dir=$(freedos_dir)
dos_put "$bin" "$dir" MCBWALK IVTDUMP XMSFREE FAKEXMS LATEBRK BRKLEFT BRKSTATE
cp "$bin/tests/dos/MCBWALK.COM" "$dir/RIDAZID.COM"
printf 'yyM.BIN\r' >"$dir/INM.TXT"
printf 'yy-warp 1\r' >"$dir/IN.TXT"
freedos_run "$dir" FAKEXMS LATEBRK 'IVTDUMP V.BIN' 'MCBWALK BEFORE.BIN' 'XMSFREE X0.BIN' \
    "$(dos_redirected INM.TXT OUTM.TXT "-opt x")" \
    'SET COMSPEC=A:\BRKLEFT.COM' "$(dos_redirected IN.TXT OUT.TXT "-opt x")" \
    "$(dos_status "$dir" ST.TXT 1 255)" 'SET COMSPEC=A:\COMMAND.COM' \
    'BRKSTATE S.BIN' 'BREAK OFF' 'IVTDUMP E.BIN' 'MCBWALK AFTER.BIN' 'XMSFREE X1.BIN' ||
    fail "the boot did not end"

got=$(program_block "$dir/M.BIN" CORVANE)
if [ "$got" = "$swap_paragraphs" ]; then
    echo "ok   swapped out with FAKEXMS.COM ($((got * 16)) bytes kept while the command runs)"
else
    fail "swapped out with FAKEXMS.COM: block of [$got] paragraphs while the command runs, expected $swap_paragraphs"
fi

# BRKSTATE's record: checking, the flag's byte, keystrokes waiting, the
# first, and LATEBRK's request, met.
state=$(od -An -tx1 "$dir/S.BIN" 2>/dev/null | tr -s ' ' | sed 's/^ //; s/ $//')
out=$(tail -n 1 "$dir/OUT.TXT" 2>/dev/null | tr -d '\r')
status=$(tr -d '\r\n ' <"$dir/ST.TXT" 2>/dev/null)
free=$(od -An -tu2 "$dir/X0.BIN" 2>/dev/null)
ok=1
[ "$status" = 0 ] && [ "$out" = "Hope you enjoyed that game of doom! :)" ] ||
    { fail "late break: status [$status], last line [$out]"; ok=0; }
[ "$state" = "01 00 00 00 00 00" ] ||
    { fail "late break: checking, flag, keystrokes, request [$state], expected [01 00 00 00 00 00]"; ok=0; }
changed=$(cmp -l -n 1024 "$dir/V.BIN" "$dir/E.BIN" 2>/dev/null |
    awk '{ printf "%02Xh ", int(($1 - 1) / 4) }' | tr ' ' '\n' | uniq | tr '\n' ' ')
[ -s "$dir/V.BIN" ] && [ -s "$dir/E.BIN" ] && [ -z "${changed// /}" ] ||
    { fail "late break: vectors changed: [$changed]"; ok=0; }
if [ ! -s "$dir/AFTER.BIN" ] || [ "$(mcb_blocks "$dir/BEFORE.BIN")" != "$(mcb_blocks "$dir/AFTER.BIN")" ]; then
    fail "late break: memory before and after differ:"
    diff <(mcb_blocks "$dir/BEFORE.BIN") <(mcb_blocks "$dir/AFTER.BIN") | sed 's/^/    /'
    ok=0
fi
[ -n "$free" ] && [ "$(od -An -tu2 "$dir/X1.BIN" 2>/dev/null)" = "$free" ] ||
    { fail "late break: free XMS [$(od -An -tu2 "$dir/X1.BIN" 2>/dev/null)], before [$free]"; ok=0; }
[ $ok = 1 ] && echo "ok   late break at the stub's resize"
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
