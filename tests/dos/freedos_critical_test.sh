#!/bin/bash
# What only a real DOS kernel shows: critical errors on a write-protected
# floppy in drive B:, with standard output appended to a file there, read
# errors on a hard disk C: (freedos_bad_sector.sh) during the dialogue and
# after the command, and the break ending's keyboard flush. Each case boots a
# machine of its own, all at once.
# Usage: freedos_critical_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/freedos.sh"
source "$(dirname "$0")/freedos_bad_sector.sh"
source "$(dirname "$0")/../dialogue_texts.sh"
bin=$1
question="(A)bort, (I)gnore, (R)etry, (F)ail?"

# A machine with a write-protected B: holding OUT.TXT ("old" and a line end)
# that runs CORVANE with standard input from IN.TXT and output appended to
# B:OUT.TXT, between dumps of the vectors and the memory control blocks.
start_on_write_protected() {
    local dir=$1
    cp "$bin/CORVANE.COM" "$bin/tests/dos/MCBWALK.COM" "$bin/tests/dos/IVTDUMP.COM" \
        "$bin/tests/dos/POWEROFF.COM" "$dir/"
    printf 'old\r\n' >"$dir/OLD.TXT"
    mformat -C -f 1440 -i "$dir.b.img" :: && mcopy -i "$dir.b.img" "$dir/OLD.TXT" ::/OUT.TXT ||
        fail "the floppy for B:"
    rm "$dir/OLD.TXT"
    FREEDOS_QEMU=(-drive "file=$dir.b.img,format=raw,if=floppy,index=1,readonly=on")
    freedos_start "$dir" 'IVTDUMP V.BIN' 'MCBWALK BEFORE.BIN' '<IN.TXT >>B:OUT.TXT CORVANE -opt x' \
        "$(freedos_status "$dir" ST.TXT 1 5 57 70 255)" 'IVTDUMP E.BIN' 'MCBWALK AFTER.BIN'
    FREEDOS_QEMU=()
}

# FreeCOM closes the file after the program and the write it put off fails
# then: its own question. A, I and F each bring it back while the disk stays
# write-protected, so the monitor takes the protection off and answers R.
answer_question() {
    local name=$1 dir=$2
    if freedos_wait_for "$dir" "$question"; then
        freedos_monitor "$dir" "change floppy1 $(basename "$dir").b.img raw read-write" "sendkey r"
    else
        fail "$name: FreeCOM's question never showed"
    fi
}

# Corvane's own write fails: reading a long answer through DOS's buffers
# (40 sectors, twice as many as FreeDOS has buffers, all swallowed at the
# first question) makes DOS write out the buffer that holds the dialogue
# while Corvane reads. The report goes into the file as well and reaches the
# disk once the protection is off.
critical=$(freedos_dir)
{ head -c 20480 /dev/zero | tr '\0' x; printf n; } >"$critical/IN.TXT"
start_on_write_protected "$critical"

# Nothing fails while Corvane runs: DOS puts off the writes until FreeCOM
# closes the file.
question_only=$(freedos_dir)
printf n >"$question_only/IN.TXT"
start_on_write_protected "$question_only"

# A sector of standard output's file that cannot be read: while the dialogue
# is written, and, armed by the command writing out DOS's buffers, while
# the farewell is written after it, on the stack the hand-off goes on on.
# Either ends with "Device I/O error" (status 57) and the machine given back.
# name / when the read fails
read_errors=(
    "a read error while the dialogue is written|start"
    "a read error while the farewell is written|armed"
)
read_error_dirs=()
for n in "${!read_errors[@]}"; do
    IFS='|' read -r _ when <<<"${read_errors[$n]}"
    dir=$(freedos_dir)
    read_error_dirs+=("$dir")
    printf yn >"$dir/IN.TXT"
    printf '@DSKRESET\r\n' >"$dir/RIDAZID.BAT"
    bad_sector_start "$bin" "$dir" "$when" 'IVTDUMP V.BIN' 'MCBWALK BEFORE.BIN' \
        '<IN.TXT >>C:OUT.TXT CORVANE -opt x' "$(freedos_status "$dir" ST.TXT 1 57 255)" \
        'IVTDUMP E.BIN' 'MCBWALK AFTER.BIN'
done

# The break ending with redirected input empties the BIOS keyboard buffer;
# the answer "n" leaves it as it is. KEYCOUNT.COM's status is the number of
# keystrokes left.
keys=$(freedos_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/KEYS.COM" "$bin/tests/dos/KEYCOUNT.COM" \
    "$bin/tests/dos/POWEROFF.COM" "$keys/"
printf $'yy-wa\003rp' >"$keys/BREAK.TXT"
printf n >"$keys/NO.TXT"
freedos_start "$keys" 'KEYS abc' '<BREAK.TXT >OUT1.TXT CORVANE' "$(freedos_status "$keys" ST1.TXT 1)" \
    KEYCOUNT "$(freedos_status "$keys" K1.TXT 1 2 3 4)" \
    'KEYS abc' '<NO.TXT >OUT2.TXT CORVANE' "$(freedos_status "$keys" ST2.TXT 1)" \
    KEYCOUNT "$(freedos_status "$keys" K2.TXT 1 2 3 4)"

answer_question "a critical error while Corvane runs" "$critical"
answer_question "FreeCOM's own question" "$question_only"

# ended_on_write_protected NAME DIR STATUS CHECK: the boot of DIR ended,
# Corvane's exit status was STATUS, the function CHECK accepts what B:OUT.TXT
# holds, and the machine was given back.
ended_on_write_protected() {
    local name=$1 dir=$2 want_status=$3 check=$4 ok=1 status got
    freedos_finish "$dir" || { fail "$name: the boot"; return; }
    status=$(tr -d '\r\n ' 2>/dev/null <"$dir/ST.TXT")
    [ "$status" = "$want_status" ] || { fail "$name: exit status [$status], expected $want_status"; ok=0; }
    got=$(mtype -i "$dir.b.img" ::/OUT.TXT | tr -d '\0' |
        sed 's/at address [0-9A-F]\{4\}:[0-9A-F]\{4\}/at address SSSS:OOOO/'; echo .)
    "$check" "${got%.}" || { fail "$name: B:OUT.TXT holds [$(printf '%s' "${got%.}" | cat -A)]"; ok=0; }
    machine_given_back "$name" "$dir" || ok=0
    [ $ok = 1 ] && echo "ok   $name"
}
# The dialogue's own sectors were lost with the write that failed; the
# report follows the old text.
old_then_report() {
    local report="${nl}Permission denied in module DOOM     at address SSSS:OOOO${nl}"
    [ "${1:0:5}" = "old$nl" ] && [ "$1" != "${1%"$report"}" ]
}
old_then_dialogue() { [ "$1" = "old$nl$intro_x$nl" ]; }

ended_on_write_protected "a critical error while Corvane runs" "$critical" 70 old_then_report
ended_on_write_protected "FreeCOM's own question" "$question_only" 0 old_then_dialogue

for n in "${!read_errors[@]}"; do
    IFS='|' read -r name _ <<<"${read_errors[$n]}"
    dir=${read_error_dirs[$n]}
    freedos_finish "$dir" || { fail "$name: the boot"; continue; }
    status=$(tr -d '\r\n ' 2>/dev/null <"$dir/ST.TXT")
    if [ "$status" != 57 ]; then
        fail "$name: exit status [$status], expected 57"
    elif machine_given_back "$name" "$dir"; then
        echo "ok   $name"
    fi
done

dir=$keys
if freedos_finish "$dir"; then
    for n in 1 2; do
        name=$([ $n = 1 ] && echo "the break ending empties the keyboard buffer" ||
            echo "the answer n leaves the keyboard buffer")
        want_status=$([ $n = 1 ] && echo 1 || echo 0)
        want_keys=$([ $n = 1 ] && echo 0 || echo 3)
        status=$(tr -d '\r\n ' 2>/dev/null <"$dir/ST$n.TXT")
        left=$(tr -d '\r\n ' 2>/dev/null <"$dir/K$n.TXT")
        if [ "$status" = "$want_status" ] && [ "$left" = "$want_keys" ]; then
            echo "ok   $name"
        else
            fail "$name: exit status [$status], keys left [$left]"
        fi
    done
else
    fail "the boot of the keyboard cases"
fi
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
