#!/bin/bash
# What CORVANE.COM leaves to others in DOSBox. While the command runs: its
# block holds its resident part, its fixed data, its stack and the texts still
# in use, rounded up to paragraphs, at most 12 KB, and every other paragraph
# is free; the interrupt vectors are the ones found at start-up. After every
# ending: the vectors are the ones found, and 0000:0512h holds the timer
# tick's vector. Twenty runs in one session leave the memory control blocks
# as they found them.
# Usage: resident_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1

map=$bin/CORVANE.COM.map
stack_top=$(($(map_symbol "$map" __stack_top)))
l100=$(printf 'w%.0s' {1..100})
l117=$(printf 'w%.0s' {1..117})

dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/MCBWALK.COM" "$bin/tests/dos/IVTDUMP.COM" \
    "$bin/tests/dos/KEYS.COM" "$dir/"
printf '@MCBWALK M%%CASE%%.BIN\r\n@IVTDUMP V%%CASE%%.BIN\r\n' >"$dir/RIDAZID.BAT"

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
    "failure report|yy$l117\r"
    "break|yy-wa\003rp"
    "input ends|yy-warp"
)
commands=('IVTDUMP V.BIN')
for n in "${!hand_over[@]}"; do
    IFS='|' read -r name arguments input texts <<<"${hand_over[$n]}"
    printf "$input" >"$dir/IN$n.TXT"
    commands+=("SET CASE=$n" "CORVANE $arguments <IN$n.TXT >OUT$n.TXT" "IVTDUMP E$n.BIN")
done
for n in "${!other_endings[@]}"; do
    IFS='|' read -r name input <<<"${other_endings[$n]}"
    printf "$input" >"$dir/INX$n.TXT"
    commands+=("CORVANE <INX$n.TXT >OUTX$n.TXT" "IVTDUMP X$n.BIN")
done
commands+=('SET CASE=S' CLS 'KEYS yy-warp 1\r' CORVANE 'IVTDUMP ES.BIN' KEYS)
dosbox_run "$dir" "${commands[@]}" || exit 1

# vectors_as_found NAME DUMP [AFTER]: the vectors in DUMP are those of V.BIN;
# after an ending, 0000:0512h holds vector 1Ch.
vectors_as_found() {
    local name=$1 dump=$2 after=${3:-}
    if [ ! -s "$dump" ]; then
        fail "$name: no vector dump"
    elif ! cmp -s -n 1024 "$dir/V.BIN" "$dump"; then
        fail "$name: vectors changed: $(cmp -l -n 1024 "$dir/V.BIN" "$dump" |
            awk '{ printf "%02Xh ", int(($1 - 1) / 4) }' | tr ' ' '\n' | uniq | tr '\n' ' ')"
    elif [ -n "$after" ] && ! cmp -s <(dd if="$dump" bs=1 skip=$((0x1C * 4)) count=4 status=none) \
        <(dd if="$dump" bs=1 skip=1024 count=4 status=none); then
        fail "$name: 0000:0512h does not hold vector 1Ch"
    else
        return 0
    fi
    return 1
}

for n in "${!hand_over[@]}"; do
    IFS='|' read -r name arguments input texts <<<"${hand_over[$n]}"
    want=$(((stack_top + texts + 15) / 16))
    got=$(program_block "$dir/M$n.BIN" CORVANE)
    ok=1
    [ "$got" = "$want" ] || { fail "$name: block of [$got] paragraphs while the command runs, expected $want"; ok=0; }
    [ "$want" -le $((12 * 1024 / 16)) ] ||
        { fail "$name: $((want * 16)) bytes kept while the command runs, more than 12 KB"; ok=0; }
    vectors_as_found "$name, while the command runs" "$dir/V$n.BIN" || ok=0
    vectors_as_found "$name, after the end" "$dir/E$n.BIN" after || ok=0
    [ $ok = 1 ] && echo "ok   $name ($want paragraphs)"
done
for n in "${!other_endings[@]}"; do
    IFS='|' read -r name input <<<"${other_endings[$n]}"
    vectors_as_found "$name" "$dir/X$n.BIN" after && echo "ok   $name"
done
ok=1
vectors_as_found "on the screen, while the command runs" "$dir/VS.BIN" || ok=0
vectors_as_found "on the screen, after the end" "$dir/ES.BIN" after || ok=0
[ $ok = 1 ] && echo "ok   on the screen"

# Twenty runs, each way of ending in turn, in a batch file of their own.
dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/MCBWALK.COM" "$dir/"
printf '@ECHO %%1 >>CALLS.TXT\r\n' >"$dir/RIDAZID.BAT"
inputs=("yy-warp 1\r" "yn" "n" "yy$l117\r" "yy-wa\003rp")
{
    for run in $(seq 0 19); do
        printf 'CORVANE -opt x <IN%d.TXT >NUL\r\n' $((run % ${#inputs[@]}))
    done
} >"$dir/RUNS.BAT"
for n in "${!inputs[@]}"; do printf "${inputs[$n]}" >"$dir/IN$n.TXT"; done
dosbox_run "$dir" 'MCBWALK BEFORE.BIN' 'CALL RUNS.BAT' 'MCBWALK AFTER.BIN' || exit 1
calls=$(wc -l <"$dir/CALLS.TXT" 2>/dev/null || echo 0)
before=$(program_block "$dir/BEFORE.BIN" MCBWALK)
after=$(program_block "$dir/AFTER.BIN" MCBWALK)
if [ "$calls" != 8 ]; then
    fail "twenty runs: the command ran [$calls] times, expected 8"
elif [ -z "$before" ] || [ "$before" != "$after" ] ||
    [ "$(mcb_blocks "$dir/BEFORE.BIN")" != "$(mcb_blocks "$dir/AFTER.BIN")" ]; then
    fail "twenty runs: memory before and after differ:"
    diff <(mcb_blocks "$dir/BEFORE.BIN") <(mcb_blocks "$dir/AFTER.BIN") | sed 's/^/    /'
else
    echo "ok   twenty runs ($before paragraphs free before and after)"
fi
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
