#!/bin/bash
# CORVANE.COM on the VGA screen of a FreeDOS machine, compared cell by cell:
# keys put into the BIOS buffer by KEYS.COM, the text page read back by
# SCRDUMP.COM. FreeCOM's /C writes a line end of its own after the command,
# so from there on every row is one lower than in DOSBox.
# Usage: freedos_screen_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/freedos.sh"
source "$(dirname "$0")/screen_rows.sh"
bin=$1
after_command=15  # the first row below the command's own line

# Both boots run at once: start NAME [bottom] boots one, check NAME looks at
# what it left.
declare -A dirs shifts
start() {
    local name=$1 found=${2:-}
    local dir
    dir=$(freedos_dir)
    dirs[$name]=$dir
    cp "$bin/CORVANE.COM" "$bin/tests/dos/KEYS.COM" "$bin/tests/dos/SCRDUMP.COM" \
        "$bin/tests/dos/POWEROFF.COM" "$dir/"
    cp "$bin/tests/dos/TAILDUMP.COM" "$dir/RIDAZID.COM"
    local -a before_commands=(CLS)
    shifts[$name]=0
    if [ "$found" = bottom ]; then
        # The text view above the last row scrolls, the last row stays blank
        # and the farewell's line end ends on row 24: every row of the table
        # moves down by 4.
        shifts[$name]=4
        for ((i = 0; i < 30; ++i)); do before_commands+=(ECHO.); done
    fi
    freedos_start "$dir" "${before_commands[@]}" 'SCRDUMP BEFORE.BIN' 'KEYS yy-warp 1\r' \
        'CORVANE -opt x' "$(freedos_status "$dir" STATUS.TXT 1 5 255)" 'SCRDUMP SCREEN.BIN'
}

check() {
    local name=$1 dir=${dirs[$1]}
    freedos_finish "$dir" || { fail "$name: the boot"; return; }
    local ok=1 i shift
    [ "$(tr -d '\r\n ' 2>/dev/null <"$dir/STATUS.TXT")" = 0 ] ||
        { fail "$name: exit status [$(cat "$dir/STATUS.TXT" 2>/dev/null)]"; ok=0; }
    [ "$(tail_record "$dir/TAIL.BIN")" = "8| -warp 1|-WARP|1" ] ||
        { fail "$name: RIDAZID received [$(tail_record "$dir/TAIL.BIN")]"; ok=0; }
    [ -s "$dir/SCREEN.BIN" ] || { fail "$name: no screen dump"; return; }
    # The end leaves the cursor behind the farewell line with the shape found.
    local before after
    before=$(screen_cursor "$dir/BEFORE.BIN")
    after=$(screen_cursor "$dir/SCREEN.BIN")
    local last=$((20 + ${shifts[$name]}))
    [ "$after" = "$last,1 ${before#* }" ] ||
        { fail "$name: cursor $after at the end, expected row $last with the shape of $before"; ok=0; }
    local -a want=("${rows[@]}")
    for ((i = 0; i < ${#want[@]}; i += 3)); do
        [ "${want[i]}" -lt $after_command ] || want[i]=$((want[i] + 1))
    done
    want+=("$after_command" "" "")
    [ "${shifts[$name]}" = 0 ] || want+=($((25 - ${shifts[$name]})) "" "")
    for ((i = 0; i < ${#want[@]}; i += 3)); do want[i]=$((want[i] + ${shifts[$name]})); done
    rows_as_expected "$name" "$dir/SCREEN.BIN" colour "${want[@]}" || ok=0
    [ $ok = 1 ] && echo "ok   $name"
}

start VGA
start "VGA, cursor on the last row" bottom
check VGA
check "VGA, cursor on the last row"
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
