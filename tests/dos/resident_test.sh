#!/bin/bash
# What CORVANE.COM leaves to others, in DOSBox or on FreeDOS. While the
# command runs: its block holds its resident part, its fixed data, the stack
# the hand-off goes on on and the texts still in use, rounded up to
# paragraphs, at most 10.5 KB, and
# every other paragraph is free but what the command interpreter it starts
# takes; the interrupt vectors are the ones found at start-up. After every
# ending: the vectors are the ones found, and 0000:0512h holds the timer
# tick's vector. Twenty runs leave the memory control blocks as they found
# them.
# Usage: resident_test.sh dosbox|freedos BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dos_machine.sh" "$1"
# Corvane as it runs without an XMS driver, as on the FreeDOS floppy
# (xms_test.sh: with one, it swaps itself out).
export DOSBOX_XMS=false
bin=$2

map=$bin/CORVANE.COM.map
fixed_end=$(($(map_symbol "$map" __fixed_end)))
hand_off_stack=$(hand_off_stack_bytes)
l100=$(printf 'w%.0s' {1..100})
l116=$(printf 'w%.0s' {1..116})
l117=${l116}w
# The vectors that the interpreter Corvane starts sets for itself while the
# command runs: FreeCOM takes 00h for its runtime's divide error and 22h to
# 24h (2Eh stays with the FreeCOM that booted); DOSBox's shell takes none.
case $dos_machine in
    dosbox) interpreter_vectors=() ;;
    freedos) interpreter_vectors=(00h 22h 23h 24h) ;;
esac

endings=$(dos_dir)
dos_put "$bin" "$endings" MCBWALK IVTDUMP KEYS
printf '@MCBWALK M%%CASE%%.BIN\r\n@IVTDUMP V%%CASE%%.BIN\r\n' >"$endings/RIDAZID.BAT"

# Runs that hand over: the texts in use then are the command line and the
# last answer, each with its 4-byte header (an empty text takes none).
# name / arguments / standard input / bytes of the texts in use
hand_over=(
    "typed command line|-opt x|yy-warp 1\r|$((4 + 7 + 4 + 1))"
    "command line kept|-opt x|yn|$((4 + 6 + 4 + 1))"
    "long command line||yy$l100\r|$((4 + 100 + 4 + 1))"
    "empty command line||yn|$((4 + 1))"
)
# Runs that end in other ways: name / standard input.
other_endings=(
    "no|n"
    "failure report|yy$l116\r"
    "failure report, a longer line|yy$l117\r"
    "break|yy-wa\003rp"
    "input ends|yy-warp"
)
commands=('MCBWALK DIRECT.BIN' 'IVTDUMP V.BIN')
for n in "${!hand_over[@]}"; do
    IFS='|' read -r name arguments input texts <<<"${hand_over[$n]}"
    printf '%b' "$input" >"$endings/IN$n.TXT"
    commands+=("SET CASE=$n" "$(dos_redirected "IN$n.TXT" "OUT$n.TXT" "$arguments")" "IVTDUMP E$n.BIN")
done
for n in "${!other_endings[@]}"; do
    IFS='|' read -r name input <<<"${other_endings[$n]}"
    printf '%b' "$input" >"$endings/INX$n.TXT"
    commands+=("$(dos_redirected "INX$n.TXT" "OUTX$n.TXT" "")" "IVTDUMP X$n.BIN")
done
# (Keys left in the buffer would keep DOSBox from ending: KEYS empties it.)
commands+=('SET CASE=S' CLS 'KEYS yy-warp 1\r' CORVANE 'IVTDUMP ES.BIN' KEYS)
dos_start "$endings" "${commands[@]}"

# Twenty runs, each way of ending in turn, in a batch file of their own; the
# runs that hand over leave a vector dump each.
runs=$(dos_dir)
dos_put "$bin" "$runs" MCBWALK IVTDUMP
printf '@IVTDUMP C%%RUN%%.BIN\r\n' >"$runs/RIDAZID.BAT"
inputs=("yy-warp 1\r" "yn" "n" "yy$l116\r" "yy-wa\003rp")
{
    for run in $(seq 0 19); do
        printf 'SET RUN=%d\r\n%s\r\n' "$run" "$(dos_redirected "IN$((run % ${#inputs[@]})).TXT" NUL "-opt x")"
    done
} >"$runs/RUNS.BAT"
for n in "${!inputs[@]}"; do printf '%b' "${inputs[$n]}" >"$runs/IN$n.TXT"; done
dos_start "$runs" 'IVTDUMP V.BIN' 'MCBWALK BEFORE.BIN' 'CALL RUNS.BAT' 'MCBWALK AFTER.BIN'

# vectors_as_found NAME DUMP [AFTER]: the vectors in DUMP are those of V.BIN,
# but for the interpreter's own while the command runs; after an ending,
# 0000:0512h holds vector 1Ch.
vectors_as_found() {
    local name=$1 dump=$2 after=${3:-}
    local changed vector
    changed=$(cmp -l -n 1024 "$dir/V.BIN" "$dump" 2>/dev/null |
        awk '{ printf "%02Xh\n", int(($1 - 1) / 4) }' | uniq | tr '\n' ' ')
    if [ -z "$after" ]; then
        for vector in "${interpreter_vectors[@]}"; do changed=${changed/$vector /}; done
    fi
    if [ ! -s "$dump" ] || [ ! -s "$dir/V.BIN" ]; then
        fail "$name: no vector dump"
    elif [ -n "${changed// /}" ]; then
        fail "$name: vectors changed: $changed"
    elif [ -n "$after" ] && ! cmp -s <(dd if="$dump" bs=1 skip=$((0x1C * 4)) count=4 status=none) \
        <(dd if="$dump" bs=1 skip=1024 count=4 status=none); then
        fail "$name: 0000:0512h does not hold vector 1Ch"
    else
        return 0
    fi
    return 1
}

dir=$endings
dos_finish "$dir" || fail "the boot of the endings"
direct=$(program_could_have "$dir/DIRECT.BIN" MCBWALK)
for n in "${!hand_over[@]}"; do
    IFS='|' read -r name arguments input texts <<<"${hand_over[$n]}"
    want=$(((fixed_end + hand_off_stack + texts + 15) / 16))
    got=$(program_block "$dir/M$n.BIN" CORVANE)
    during=$(program_could_have "$dir/M$n.BIN" MCBWALK)
    ok=1
    [ "$got" = "$want" ] || { fail "$name: block of [$got] paragraphs while the command runs, expected $want"; ok=0; }
    [ "$want" -le $((21 * 512 / 16)) ] ||
        { fail "$name: $((want * 16)) bytes kept while the command runs, more than 10.5 KB"; ok=0; }
    vectors_as_found "$name, while the command runs" "$dir/V$n.BIN" || ok=0
    vectors_as_found "$name, after the end" "$dir/E$n.BIN" after || ok=0
    [ $ok = 1 ] && echo "ok   $name ($want paragraphs; $(((direct - during) * 16)) bytes kept in all," \
        "with the command interpreter)"
done
for n in "${!other_endings[@]}"; do
    IFS='|' read -r name input <<<"${other_endings[$n]}"
    vectors_as_found "$name" "$dir/X$n.BIN" after && echo "ok   $name"
done
ok=1
vectors_as_found "on the screen, while the command runs" "$dir/VS.BIN" || ok=0
vectors_as_found "on the screen, after the end" "$dir/ES.BIN" after || ok=0
[ $ok = 1 ] && echo "ok   on the screen"

dir=$runs
dos_finish "$dir" || fail "the boot of the twenty runs"
calls=$(find "$dir" -maxdepth 1 -name 'C*.BIN' | wc -l)
before=$(program_block "$dir/BEFORE.BIN" MCBWALK)
after=$(program_block "$dir/AFTER.BIN" MCBWALK)
if [ "$calls" != 8 ]; then
    fail "twenty runs: the command ran [$calls] times, expected 8"
elif [ -z "$before" ] || [ "$before" != "$after" ] ||
    [ "$(mcb_blocks "$dir/BEFORE.BIN")" != "$(mcb_blocks "$dir/AFTER.BIN")" ]; then
    fail "twenty runs: memory before and after differ:"
    diff <(mcb_blocks "$dir/BEFORE.BIN") <(mcb_blocks "$dir/AFTER.BIN") | sed 's/^/    /'
else
    ok=1
    for n in $(seq 0 5 19) $(seq 1 5 19); do
        vectors_as_found "twenty runs, while run $n runs the command" "$dir/C$n.BIN" || ok=0
    done
    [ $ok = 1 ] && echo "ok   twenty runs ($before paragraphs free before and after)"
fi
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
