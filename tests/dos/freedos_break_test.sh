#!/bin/bash
# A real Ctrl-Break key press on a real DOS kernel: QEMU's monitor presses
# Ctrl+Pause, so the BIOS sets its break flag, which FreeDOS reads as a break
# of its own, and calls INT 1Bh, as well as storing the keystroke 0000h. At
# the first question it is swallowed and the command runs, at the second it
# is an answer, in the new command line it is Corvane's own break ending, and
# at the exit pause after it the key that ends the pause. Each time the
# batch file that ran Corvane goes on with its next line, with no "^C" of
# the kernel's, and the machine is given back as found. The boots run at
# once.
# Usage: freedos_break_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/freedos.sh"
bin=$1

# A machine that runs CORVANE on the console between dumps of the vectors and
# the memory control blocks, with the screen dumped after it.
start() {
    local dir=$1
    cp "$bin/CORVANE.COM" "$bin/tests/dos/MCBWALK.COM" "$bin/tests/dos/IVTDUMP.COM" \
        "$bin/tests/dos/SCRDUMP.COM" "$bin/tests/dos/POWEROFF.COM" "$dir/"
    cp "$bin/tests/dos/TAILDUMP.COM" "$dir/RIDAZID.COM"
    freedos_start "$dir" CLS 'IVTDUMP V.BIN' 'MCBWALK BEFORE.BIN' 'CORVANE -opt x' \
        "$(freedos_status "$dir" ST.TXT 1 5 255)" 'ECHO The batch file goes on' \
        'SCRDUMP SCREEN.BIN' 'IVTDUMP E.BIN' 'MCBWALK AFTER.BIN'
}

# press NAME DIR TEXT KEY...: once a row of the screen starts with TEXT, the
# keys, each given time to be read.
press() {
    local name=$1 dir=$2 text=$3 key
    shift 3
    freedos_wait_for "$dir" "$text" || { fail "$name: [$text] never showed"; return 1; }
    for key in "$@"; do freedos_monitor "$dir" "sendkey $key" "sleep 0.3"; done
}

line=$(freedos_dir)
start "$line"
first=$(freedos_dir)
start "$first"
second=$(freedos_dir)
start "$second"

press "in the line" "$line" "Would you like to run DOOM?" y &&
    press "in the line" "$line" "Would you like to modify" y a &&
    press "in the line" "$line" "doom a" ctrl-pause &&
    press "in the line" "$line" "Hit any key" ctrl-pause
press "at the first question" "$first" "Would you like to run DOOM?" ctrl-pause y &&
    press "at the first question" "$first" "Would you like to modify" n
press "at the second question" "$second" "Would you like to run DOOM?" y &&
    press "at the second question" "$second" "Would you like to modify" ctrl-pause

# The rows of DIR's screen dump that are not blank.
rows() {
    local row
    for row in $(seq 25); do screen_row "$1/SCREEN.BIN" "$row" | sed 's/ *$//' && echo; done |
        grep -v '^$'
}

# ended NAME DIR STATUS ROWS: the boot of DIR ended, Corvane's exit status
# was STATUS, the screen's last rows before the batch file's own were ROWS
# (one a line), and the vectors and the memory control blocks were as found.
ended() {
    local name=$1 dir=$2 want_status=$3 want_rows=$4 ok=1 status
    freedos_finish "$dir" || { fail "$name: the boot"; return; }
    status=$(tr -d '\r\n ' 2>/dev/null <"$dir/ST.TXT")
    [ "$status" = "$want_status" ] || { fail "$name: exit status [$status], expected $want_status"; ok=0; }
    if [ "$(rows "$dir" | tail -n "$(wc -l <<<"$want_rows")")" != "$want_rows" ]; then
        fail "$name: the screen ends in:"
        rows "$dir" | tail -n 5 | sed 's/^/    /'
        ok=0
    fi
    if [ ! -s "$dir/V.BIN" ] || ! cmp -s -n 1024 "$dir/V.BIN" "$dir/E.BIN"; then
        fail "$name: vectors changed: $(cmp -l -n 1024 "$dir/V.BIN" "$dir/E.BIN" 2>&1 |
            awk '{ printf "%02Xh ", int(($1 - 1) / 4) }')"
        ok=0
    fi
    if [ ! -s "$dir/BEFORE.BIN" ] || [ "$(mcb_blocks "$dir/BEFORE.BIN")" != "$(mcb_blocks "$dir/AFTER.BIN")" ]; then
        fail "$name: memory before and after differ:"
        diff <(mcb_blocks "$dir/BEFORE.BIN") <(mcb_blocks "$dir/AFTER.BIN") | sed 's/^/    /'
        ok=0
    fi
    [ $ok = 1 ] && echo "ok   $name"
}

# The report follows the line at once: no "^C" of the kernel's between them.
# At the pause FreeDOS itself echoes the Ctrl-Break that ends it, and has
# handled it then: nothing of it stops the batch file.
goes_on="The batch file goes on"
ended "a Ctrl-Break key press in the new command line ends in the break report, and the pause" \
    "$line" 1 $'doom a*Break*\nHit any key to return to system^C\n'"$goes_on"
ended "a Ctrl-Break key press at the first question is swallowed" "$first" 0 \
    $'Hope you enjoyed that game of doom! :)\n'"$goes_on"
ended "a Ctrl-Break key press at the second question is an answer" "$second" 0 \
    $'Hope you enjoyed that game of doom! :)\n'"$goes_on"
[ -s "$first/TAIL.BIN" ] || fail "at the first question: the command never ran"
[ -s "$second/TAIL.BIN" ] || fail "at the second question: the command never ran"
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
