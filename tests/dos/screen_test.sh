#!/bin/bash
# CORVANE.COM on the screen of DOSBox's emulated adapters: keys put into the
# BIOS buffer by KEYS.COM, the text page read back by SCRDUMP.COM.
# Usage: screen_test.sh DIRECTORY-WITH-THE-.COM-FILES
set -u
source "$(dirname "$0")/dosbox.sh"
source "$(dirname "$0")/screen_rows.sh"
bin=$1

# check_screen MACHINE COLOUR [bottom | ROWS]: one session on MACHINE; COLOUR
# says whether the attributes are those of a colour adapter. With "bottom"
# the program finds the cursor on the screen's last row: the text view above
# it scrolls, the last row stays blank, and every row of the table moves down
# by 5, the farewell's line end ending on row 24. With ROWS (43 or 50) it
# finds a text screen of that many rows holding one line: it takes the screen
# over as it is, below that line.
check_screen() {
    local machine=$1 colour=$2 found=${3:-}
    local shift=0 name=$machine rows_found=25
    local -a before_commands=(CLS)
    if [ "$found" = bottom ]; then
        shift=5
        name="$machine, cursor on the last row"
        for ((i = 0; i < 30; ++i)); do before_commands+=(ECHO.); done
    elif [ -n "$found" ]; then
        shift=1
        rows_found=$found
        name="$machine, $found rows"
        before_commands+=(ROWS 'ECHO found')
    fi
    local dir
    dir=$(dosbox_dir)
    cp "$bin/CORVANE.COM" "$bin/tests/dos/KEYS.COM" "$bin/tests/dos/SCRDUMP.COM" \
        "$bin/tests/dos/ROWS.COM" "$dir/"
    add_ridazid "$dir"
    dosbox_run_on "$machine" "$dir" "${before_commands[@]}" 'SCRDUMP BEFORE.BIN' \
        'KEYS yy-warp 1\r' 'CORVANE -opt x' \
        "$(dosbox_status "$dir" STATUS.TXT 1 5 255)" 'SCRDUMP SCREEN.BIN' 'KEYS' ||
        { fail "$name: DOSBox"; return; }
    local ok=1 i
    [ "$(tr -d '\r\n ' <"$dir/STATUS.TXT" 2>/dev/null)" = 0 ] ||
        { fail "$name: exit status [$(cat "$dir/STATUS.TXT" 2>/dev/null)]"; ok=0; }
    [ "$(recorded_arguments "$dir")" = "-warp 1" ] ||
        { fail "$name: RIDAZID received [$(recorded_arguments "$dir")]"; ok=0; }
    [ -s "$dir/SCREEN.BIN" ] || { fail "$name: no screen dump"; return; }
    # The end leaves the cursor behind the farewell line with the shape found.
    local before after
    before=$(screen_cursor "$dir/BEFORE.BIN")
    after=$(screen_cursor "$dir/SCREEN.BIN")
    [ "$after" = "$((19 + shift)),1 ${before#* }" ] ||
        { fail "$name: cursor $after at the end, expected row $((19 + shift)) with the shape of $before"; ok=0; }
    if [ "$found" = bottom ] && [ "$(screen_row "$dir/SCREEN.BIN" 25)" != "$(printf '%80s' '')" ]; then
        fail "$name: row 25 is [$(screen_row "$dir/SCREEN.BIN" 25)]"
        ok=0
    fi
    if [ $shift = 1 ]; then
        [ "$(stat -c %s "$dir/SCREEN.BIN")" = $((160 * rows_found + 4)) ] ||
            { fail "$name: the screen has other than $rows_found rows at the end"; ok=0; }
        [ "$(screen_row "$dir/SCREEN.BIN" 1)" = "$(printf '%-80s' found)" ] ||
            { fail "$name: row 1 is [$(screen_row "$dir/SCREEN.BIN" 1)]"; ok=0; }
    fi
    local -a want=("${rows[@]}")
    for ((i = 0; i < ${#want[@]}; i += 3)); do want[i]=$((want[i] + shift)); done
    rows_as_expected "$name" "$dir/SCREEN.BIN" "$colour" "${want[@]}" || ok=0
    [ $ok = 1 ] && echo "ok   $name"
}

# The endings with a report on the screen. The exit pause,
# "Hit any key to return to system", waits until LATEKEY.COM types a key (the
# keys typed before are gone by then), and a line end follows it.
# check_ending NAME KEYS INTERPRETER STATUS ROW TEXT...: TEXT of each ROW,
# SSSS:OOOO standing for the failure location.
check_ending() {
    local name=$1 keys=$2 interpreter=$3 want_status=$4
    shift 4
    local dir
    dir=$(dosbox_dir)
    cp "$bin/CORVANE.COM" "$bin/tests/dos/KEYS.COM" "$bin/tests/dos/SCRDUMP.COM" \
        "$bin/tests/dos/LATEKEY.COM" "$dir/"
    add_ridazid "$dir"
    dosbox_run "$dir" "SET COMSPEC=$interpreter" CLS "KEYS $keys" LATEKEY 'CORVANE -opt x' \
        "$(dosbox_status "$dir" STATUS.TXT 1 5 255)" 'SET COMSPEC=Z:\COMMAND.COM' \
        'SCRDUMP SCREEN.BIN' || { fail "$name: DOSBox"; return; }
    local ok=1
    [ "$(tr -d '\r\n ' <"$dir/STATUS.TXT" 2>/dev/null)" = "$want_status" ] ||
        { fail "$name: exit status [$(cat "$dir/STATUS.TXT" 2>/dev/null)]"; ok=0; }
    [ ! -e "$dir/ARGS.TXT" ] || { fail "$name: RIDAZID ran"; ok=0; }
    local got
    while [ $# -gt 0 ]; do
        got=$(screen_row "$dir/SCREEN.BIN" "$1" |
            sed 's/at address [0-9A-F]\{4\}:[0-9A-F]\{4\}/at address SSSS:OOOO/')
        [ "$got" = "$(printf '%-80s' "$2")" ] ||
            { fail "$name: row $1 is [$got], expected [$2]"; ok=0; }
        shift 2
    done
    [ $ok = 1 ] && echo "ok   $name"
}

# The hand-off finds no interpreter: an empty line, then the report.
check_ending "failure report and exit pause" yn 'C:\MISSING.COM' 5 \
    8 "Would you like to modify the command line?" 9 "" 10 "" 11 "" \
    12 "Illegal function call in module DOOM     at address SSSS:OOOO" \
    13 "" 14 "Hit any key to return to system" 15 ""
# Ctrl-C in the new command line: "*Break*" right behind the typed text.
check_ending "break and exit pause" 'yyab\c' 'Z:\COMMAND.COM' 1 \
    13 " ----------------- New command line ----------------- " \
    14 "doom ab*Break*" 15 "Hit any key to return to system" 16 ""
check_screen svga_s3 colour
check_screen vgaonly colour
check_screen ega colour
check_screen cga colour
check_screen hercules monochrome
check_screen svga_s3 colour bottom
check_screen vgaonly colour 50
check_screen ega colour 43

[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
