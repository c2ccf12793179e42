#!/bin/bash
# CORVANE.COM in DOSBox with its XMS driver: while the command runs, the
# program is in an extended memory block and its own block holds the PSP and
# the swap stub only (__swap_paragraphs, at most 1 KB); the vectors are the
# ones found, during the command and after. Twenty runs, each way of ending
# in turn, leave the memory control blocks and the free extended memory as
# they found them. A command that leaves a resident program behind the stub
# ends Corvane with a message and status 255, the vectors and the extended
# memory as found; so does a command that frees Corvane's extended block or
# spoils a word of its copy, in the first bytes or behind them.
# With no extended memory free, the command runs as without a driver. A
# break left waiting by the command's last act (BRKLEFT.COM: Ctrl-Break
# checking on, the BIOS's flag, a Ctrl+C keystroke) is there while the stub
# takes the block back and copies the image in: Corvane still comes back and
# ends as usual, the vectors, the memory control blocks and the free extended
# memory as found; its flag is dropped at the end, and the checking and the
# keystroke are left as the command left them.
# Usage: xms_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1
export DOSBOX_XMS=true
# (swap.S sets the stub's size itself: the symbol is not in the map.)
swap_paragraphs=$((0x$(nm "$bin/CORVANE.COM.elf" | awk '$3 == "__swap_paragraphs" { print $1 }')))
l116=$(printf 'w%.0s' {1..116})

# xms_free FILE: XMSFREE's record, the largest block and the total, in KB.
xms_free() { od -An -tu2 -w4 "$1" 2>/dev/null | awk '{ print $1, $2 }'; }
# vectors_as_found NAME DUMP: the vectors in DUMP are those of V.BIN.
vectors_as_found() {
    local changed
    changed=$(cmp -l -n 1024 "$dir/V.BIN" "$2" 2>/dev/null |
        awk '{ printf "%02Xh ", int(($1 - 1) / 4) }' | tr ' ' '\n' | uniq | tr '\n' ' ')
    if [ ! -s "$2" ] || [ ! -s "$dir/V.BIN" ]; then
        fail "$1: no vector dump"
    elif [ -n "${changed// /}" ]; then
        fail "$1: vectors changed: $changed"
    else
        return 0
    fi
    return 1
}

# A hand-over, and a command that stays resident with all but 16 KB.
endings=$(dos_dir)
dos_put "$bin" "$endings" MCBWALK IVTDUMP XMSFREE EATMEM XMSLOSE
add_ridazid "$endings"
printf '@MCBWALK M.BIN\r\n@IVTDUMP D.BIN\r\n@ECHO %%1 %%2 >ARGS.TXT\r\n' >"$endings/RIDAZID.BAT"
printf '@EATMEM 0400\r\n' >"$endings/RESIDENT.BAT"
printf '@XMSLOSE\r\n' >"$endings/LOSE.BAT"
printf '@XMSLOSE FIRST\r\n' >"$endings/FIRST.BAT"
printf '@XMSLOSE REST\r\n' >"$endings/REST.BAT"
printf 'yy-warp 1\r' >"$endings/IN.TXT"
printf 'yy\r' >"$endings/INR.TXT"
# (The resident program comes last: it leaves 16 KB.)
dos_start "$endings" 'IVTDUMP V.BIN' 'XMSFREE X0.BIN' \
    'COPY RIDAZID.BAT KEEP.BAT >NUL' 'COPY LOSE.BAT RIDAZID.BAT >NUL' \
    "$(dos_redirected INR.TXT OUTL.TXT "")" "$(dos_status "$endings" STL.TXT 1 255)" 'IVTDUMP EL.BIN' \
    'XMSFREE XL.BIN' 'COPY FIRST.BAT RIDAZID.BAT >NUL' \
    "$(dos_redirected INR.TXT OUTF.TXT "")" "$(dos_status "$endings" STF.TXT 1 255)" 'IVTDUMP EF.BIN' \
    'XMSFREE XF.BIN' 'COPY REST.BAT RIDAZID.BAT >NUL' \
    "$(dos_redirected INR.TXT OUTS.TXT "")" "$(dos_status "$endings" STS.TXT 1 255)" 'IVTDUMP ES.BIN' \
    'XMSFREE XS.BIN' 'COPY KEEP.BAT RIDAZID.BAT >NUL' \
    "$(dos_redirected IN.TXT OUT.TXT "-opt x")" "$(dos_status "$endings" ST.TXT 1 255)" 'IVTDUMP E.BIN' \
    'XMSFREE X1.BIN' 'COPY M.BIN MH.BIN >NUL' 'COPY D.BIN DH.BIN >NUL' \
    'XMSLOSE EAT' 'XMSFREE X3.BIN' \
    "$(dos_redirected IN.TXT OUTE.TXT "-opt x")" "$(dos_status "$endings" STE.TXT 1 255)" 'XMSLOSE' \
    'COPY RESIDENT.BAT RIDAZID.BAT >NUL' \
    "$(dos_redirected INR.TXT OUTR.TXT "")" "$(dos_status "$endings" STR.TXT 1 255)" 'IVTDUMP ER.BIN' \
    'XMSFREE X2.BIN'

# Twenty runs.
runs=$(dos_dir)
dos_put "$bin" "$runs" MCBWALK XMSFREE
printf '@ECHO %%1 >>CALLS.TXT\r\n' >"$runs/RIDAZID.BAT"
inputs=("yy-warp 1\r" "yn" "n" "yy$l116\r" "yy-wa\003rp")
{
    for run in $(seq 0 19); do
        printf '%s\r\n' "$(dos_redirected "IN$((run % ${#inputs[@]})).TXT" NUL "-opt x")"
    done
} >"$runs/RUNS.BAT"
for n in "${!inputs[@]}"; do printf '%b' "${inputs[$n]}" >"$runs/IN$n.TXT"; done
dos_start "$runs" 'MCBWALK BEFORE.BIN' 'XMSFREE XBEFORE.BIN' 'CALL RUNS.BAT' 'MCBWALK AFTER.BIN' \
    'XMSFREE XAFTER.BIN'

# The break left waiting.
breaks=$(dos_dir)
dos_put "$bin" "$breaks" MCBWALK IVTDUMP XMSFREE BRKLEFT BRKSTATE KEYS
printf '@MCBWALK M.BIN\r\n@ECHO %%1 %%2 >ARGS.TXT\r\n@BRKLEFT\r\n' >"$breaks/RIDAZID.BAT"
printf 'yy-warp 1\r' >"$breaks/IN.TXT"
# (KEYS empties the keyboard buffer, so that DOSBox can end.)
dos_start "$breaks" 'IVTDUMP V.BIN' 'MCBWALK BEFORE.BIN' 'XMSFREE X0.BIN' \
    "$(dos_redirected IN.TXT OUT.TXT "-opt x")" "$(dos_status "$breaks" ST.TXT 1 255)" \
    'BRKSTATE S.BIN' 'IVTDUMP E.BIN' 'MCBWALK AFTER.BIN' 'XMSFREE X1.BIN' KEYS

dir=$endings
dos_finish "$dir" || fail "the boot of the endings"
found=$(xms_free "$dir/X0.BIN")
got=$(program_block "$dir/MH.BIN" CORVANE)
ok=1
[ "$(tr -d '\r\n ' <"$dir/ST.TXT" 2>/dev/null)" = 0 ] || { fail "hand-over: exit status not 0"; ok=0; }
[ "$(recorded_arguments "$dir")" = "-warp 1" ] ||
    { fail "hand-over: RIDAZID received [$(recorded_arguments "$dir")]"; ok=0; }
[ "$got" = "$swap_paragraphs" ] && [ "$got" -le 64 ] ||
    { fail "hand-over: block of [$got] paragraphs while the command runs, expected $swap_paragraphs (at most 64)"; ok=0; }
vectors_as_found "hand-over, while the command runs" "$dir/DH.BIN" || ok=0
vectors_as_found "hand-over, after the end" "$dir/E.BIN" || ok=0
[ -n "$found" ] && [ "$found" != "65535 65535" ] || { fail "no XMS driver in DOSBox: [$found]"; ok=0; }
[ "$(xms_free "$dir/X1.BIN")" = "$found" ] ||
    { fail "hand-over: free XMS [$(xms_free "$dir/X1.BIN")], before [$found]"; ok=0; }
[ $ok = 1 ] && echo "ok   hand-over ($((got * 16)) bytes kept while the command runs)"
# cannot_come_back NAME SUFFIX MESSAGE XMS: the run whose files end in SUFFIX
# (its free XMS after the end in X<XMS>.BIN) ended with 255 and MESSAGE last,
# the vectors and the free XMS as found.
cannot_come_back() {
    local name=$1 suffix=$2 message=$'\r\n'"$3"$'\r\n' out ok=1
    [ "$(tr -d '\r\n ' <"$dir/ST$suffix.TXT" 2>/dev/null)" = 255 ] || { fail "$name: exit status not 255"; ok=0; }
    out=$(cat "$dir/OUT$suffix.TXT" 2>/dev/null; echo .)
    [ "${out%"$message".}" != "$out" ] || { fail "$name: no message at the end:"; cat -A "$dir/OUT$suffix.TXT"; ok=0; }
    vectors_as_found "$name, after the end" "$dir/E$suffix.BIN" || ok=0
    [ "$(xms_free "$dir/X$4.BIN")" = "$found" ] ||
        { fail "$name: free XMS [$(xms_free "$dir/X$4.BIN")], before [$found]"; ok=0; }
    [ $ok = 1 ] && echo "ok   $name"
}
cannot_come_back "resident program" R "Cannot come back: a resident program holds the memory" 2
cannot_come_back "lost copy" L "Cannot come back: the copy in extended memory is lost" L
cannot_come_back "spoilt copy of the first bytes" F "Cannot come back: the copy in extended memory is lost" F
cannot_come_back "spoilt copy of the rest" S "Cannot come back: the copy in extended memory is lost" S
# Without XMS to have: the block of resident_test.sh, for the texts in use
# "-warp 1" and "yy"'s last answer.
want=$((($(map_symbol "$bin/CORVANE.COM.map" __fixed_end) + $(hand_off_stack_bytes) +
    4 + 7 + 4 + 1 + 15) / 16))
got=$(program_block "$dir/M.BIN" CORVANE)
if [ "$(xms_free "$dir/X3.BIN" | cut -d' ' -f1)" != 0 ]; then
    fail "no XMS to have: XMSLOSE EAT left [$(xms_free "$dir/X3.BIN")] free"
elif [ "$(tr -d '\r\n ' <"$dir/STE.TXT" 2>/dev/null)" != 0 ] || [ "$got" != "$want" ]; then
    fail "no XMS to have: status [$(tr -d '\r\n ' <"$dir/STE.TXT" 2>/dev/null)], block of [$got] paragraphs, expected 0 and $want"
else
    echo "ok   no XMS to have ($((got * 16)) bytes kept)"
fi

dir=$breaks
dos_finish "$dir" || fail "the boot of the break left waiting"
got=$(program_block "$dir/M.BIN" CORVANE)
# BRKSTATE's record: checking, the flag's byte, keystrokes waiting, the
# first, LATEBRK's request (none here).
state=$(od -An -tx1 "$dir/S.BIN" 2>/dev/null | tr -s ' ' | sed 's/^ //; s/ $//')
out=$(tail -n 1 "$dir/OUT.TXT" 2>/dev/null | tr -d '\r')
ok=1
[ "$(tr -d '\r\n ' <"$dir/ST.TXT" 2>/dev/null)" = 0 ] && [ "$out" = "Hope you enjoyed that game of doom! :)" ] ||
    { fail "break left waiting: status [$(tr -d '\r\n ' <"$dir/ST.TXT" 2>/dev/null)], last line [$out]"; ok=0; }
[ "$(recorded_arguments "$dir")" = "-warp 1" ] && [ "$got" = "$swap_paragraphs" ] ||
    { fail "break left waiting: RIDAZID received [$(recorded_arguments "$dir")], block of [$got] paragraphs while it ran"; ok=0; }
vectors_as_found "break left waiting, after the end" "$dir/E.BIN" || ok=0
if [ "$(mcb_blocks "$dir/BEFORE.BIN")" != "$(mcb_blocks "$dir/AFTER.BIN")" ] || [ ! -s "$dir/AFTER.BIN" ]; then
    fail "break left waiting: memory before and after differ:"
    diff <(mcb_blocks "$dir/BEFORE.BIN") <(mcb_blocks "$dir/AFTER.BIN") | sed 's/^/    /'
    ok=0
fi
[ "$(xms_free "$dir/X1.BIN")" = "$(xms_free "$dir/X0.BIN")" ] ||
    { fail "break left waiting: free XMS [$(xms_free "$dir/X1.BIN")], before [$(xms_free "$dir/X0.BIN")]"; ok=0; }
# Checking on, the flag's bit 7 clear, the one keystroke Ctrl+C (2E03h).
[ "$state" = "01 00 01 03 2e 00" ] ||
    { fail "break left waiting: checking, flag, keystrokes [$state], expected [01 00 01 03 2e 00]"; ok=0; }
[ $ok = 1 ] && echo "ok   break left waiting"

dir=$runs
dos_finish "$dir" || fail "the boot of the twenty runs"
if [ "$(mcb_blocks "$dir/BEFORE.BIN")" != "$(mcb_blocks "$dir/AFTER.BIN")" ] || [ ! -s "$dir/AFTER.BIN" ]; then
    fail "twenty runs: memory before and after differ:"
    diff <(mcb_blocks "$dir/BEFORE.BIN") <(mcb_blocks "$dir/AFTER.BIN") | sed 's/^/    /'
elif [ "$(xms_free "$dir/XBEFORE.BIN")" != "$(xms_free "$dir/XAFTER.BIN")" ]; then
    fail "twenty runs: free XMS [$(xms_free "$dir/XAFTER.BIN")], before [$(xms_free "$dir/XBEFORE.BIN")]"
elif [ "$(wc -l <"$dir/CALLS.TXT" 2>/dev/null)" != 8 ]; then
    fail "twenty runs: the command ran [$(wc -l <"$dir/CALLS.TXT" 2>/dev/null)] times, expected 8"
else
    echo "ok   twenty runs (free XMS $(xms_free "$dir/XAFTER.BIN") KB before and after)"
fi
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
