#!/usr/bin/env bash
# The native corvane on a terminal: a tmux pane on a private server, keys sent
# as the terminal sends them, the screen read back with its colours, and the
# terminal's state compared before and after every ending.
set -uo pipefail

corvane=${1:?usage: tmux_test.sh PATH-TO-CORVANE}
command -v tmux > /dev/null || { echo "skipped: no tmux"; exit 77; }
work=$(mktemp -d)
# shellcheck source=tmux_pane.sh
. "$(dirname "$0")/tmux_pane.sh"
trap 'tm kill-server 2> /dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# RIDAZID on PATH: prints a line and records what it received.
cat > "$work/bin/RIDAZID" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" > "$WORK/received"
for i in $(seq "${GAME_LINES:-0}"); do echo "game line $i"; done
echo "the game runs with $*"
SCRIPT
chmod +x "$work/bin/RIDAZID"

e=$'\e'
# ---- The standard dialogue on a cleared 80x25 pane: row by row, colours.
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
tm send-keys y
wait_for "Would you like to modify"
tm send-keys y
wait_for "New command line"
expected=(
    "$e[94m$e[40mCorvane v1.0"
    "$e[34m(C) 2026 Corvane makers"
    ""
    "$e[95mThe Command line is as follows:"
    "$e[37mdoom -WARP 1"
    ""
    "$e[93mWould you like to run DOOM?"
    "Would you like to modify the command line?"
    ""
    "$e[96m ----------------- $e[97mOld command line $e[96m-----------------"
    "$e[37mdoom -WARP 1"
    ""
    "$e[96m ----------------- $e[97mNew command line $e[96m-----------------"
    "$e[37mdoom"
)
mapfile -t coloured < <(screen -e)
for i in "${!expected[@]}"; do
    [ "${coloured[$i]}" = "${expected[$i]}" ] ||
        fail "dialogue: row $((i + 1)) is [$(printf '%q' "${coloured[$i]}")], expected [$(printf '%q' "${expected[$i]}")]"
done
[ "$(tm display -p '#{cursor_x},#{cursor_y},#{cursor_flag}')" = "5,13,1" ] ||
    fail "dialogue: the cursor is not shown behind \"doom \""

# Editing keys as tmux sends them (Home ESC[1~, End ESC[4~, Ctrl+Left
# ESC[1;5D, F1 ESC OP, PgUp ESC[5~ ...), then the line handed over.
tm send-keys "junk" Escape
wait_for "doom "
tm send-keys -- "-warp 1" Home Delete End x Left Left Insert
wait_for "doom warp 1x"
tm send-keys Y C-Left Z F1 PPage Tab q
wait_for "doom warp Z  q"
expect_row 14 "doom warp Z  q" "editing keys"
tm send-keys C-t
wait_for "10"
expect_row 25 "1       2       3       4       5       6       7       8       9       10" "Ctrl+T"
tm send-keys Enter
wait_for "Hope you enjoyed that game of doom! :)"
[ "$(cat "$work/received" 2> /dev/null)" = "warp Z q" ] || fail "hand-off: RIDAZID received [$(cat "$work/received" 2> /dev/null)]"
screen > "$work/screen"
line=$(grep -n "the game runs with warp Z q" "$work/screen" | cut -d: -f1)
bye=$(grep -n "Hope you enjoyed" "$work/screen" | cut -d: -f1)
[ -n "$line" ] && [ "$bye" = $((line + 1)) ] || fail "hand-off: the command's line and the farewell after it not found:$(sed 's/^/    /' "$work/screen")"
ended 0 "farewell"
# The cursor's shapes: underline to type over, block to insert, the
# terminal's own at the end.
bytes=$(cat -v "$work/bytes")
[[ $bytes == *'^[[3 q'*'^[[1 q'*'^[[0 q'* ]] || fail "cursor shapes: DECSCUSR 3, 1 and 0 not written in that order"
# PgUp beeps in the line: the bell reaches the terminal.
[[ $bytes == *'^G'* ]] || fail "beep: no BEL written"
echo "ok   the standard dialogue, editing keys, the key line, the hand-off"

# ---- Over text the terminal shows already, every cell the program writes is
# drawn, blanks included: the blank after "doom " and text typed and erased in
# one batch over rows of X, the key line over a last row of text, shown,
# hidden and at the end. Cells the program never writes keep their X.
xs=$(printf 'X%.0s' {1..80})
start 80 25 'clear; for i in $(seq 25); do printf "X%.0s" {1..80}; done; printf "\e[25;1HLAST-ROW TEXT-ABCDEFGHIJ\e[H"' -warp 1
wait_for "Would you like to run DOOM?"
tm send-keys y y
wait_for "New command line"
expect_row 14 "doom ${xs:5}" "the blank after doom"
tm send-keys abc BSpace BSpace BSpace
wait_for "doom    X"
expect_row 14 "doom    ${xs:8}" "typed and erased"
# A character deleted and one inserted in the middle move the line's tail
# along its row, and the X behind the line stay where they are.
tm send-keys abcdefghijklmnop
wait_for "doom abcdefghijklmnop"
tm send-keys Left Left Left Left Left Left Left Left Left Left Left Left Delete
wait_for "doom abcdfghijklmnop "
expect_row 14 "doom abcdfghijklmnop ${xs:21}" "Del in the line"
tm send-keys Insert Z
wait_for "doom abcdZfghijklmnop"
expect_row 14 "doom abcdZfghijklmnop${xs:21}" "inserted in the line"
[[ $(cat -v "$work/bytes") == *'^[[P'*'^[[@'* ]] || fail "line edited: no DCH and ICH written"
tm send-keys C-t
wait_for "10"
expect_row 25 "1       2       3       4       5       6       7       8       9       10" "key line over text"
tm send-keys C-t
wait_for "doom abcdZ"
expect_row 25 "" "key line hidden over text"
tm send-keys C-t
wait_for "10"
tm send-keys Enter
wait_for "Hope you enjoyed"
ended 0 "key line at the end"
expect_row 25 "" "key line at the end"
echo "ok   written cells drawn over text: blanks, a line edited, the key line shown, hidden and at the end"

# ---- A form feed in the command tail clears the view over a screen of text.
start 80 25 'clear; for i in $(seq 30); do echo "shell $i"; done' $'\fx'
wait_for "Would you like to run DOOM?"
if screen | grep -q shell; then fail "form feed: the shell's text is left:$(screen | sed 's/^/    /')"; fi
tm send-keys n
ended 0 "form feed"
echo "ok   a form feed in the tail over a screen of text"

# ---- The cursor found on the last row: the view scrolls, row 25 keeps the shell's line.
start 80 25 'clear; for i in $(seq 30); do echo "shell $i"; done; printf "shell\$ "' -warp 1
wait_for "Would you like to run DOOM?"
expect_row 25 'shell$' "last row"
expect_row 23 "Would you like to run DOOM?" "last row"
expect_row 24 "" "last row"
expect_row 17 "       Corvane v1.0" "last row"
expect_row 16 "shell 30" "last row"
tm send-keys n
ended 0 "answer n"
echo "ok   the cursor found on the last row; the answer n"

# ---- Any pane from 40x24 up is taken over as found, the shell's text kept
# above the dialogue: 80 columns where the pane has them, else 40, 25, 43 or
# 50 rows from the cursor's row, the key line on the screen's last row (on
# 80x24 the pane's last row, the screen's first row lying above the top).
keys80="1       2       3       4       5       6       7       8       9       10"
keys40="1       2       3       4       5"
sizes=(
    # columns rows  the key line's row  the key line
    "80 24 24 $keys80"
    "100 30 28 $keys80"
    "120 40 28 $keys80"
    "200 60 53 $keys80"
    "60 30 28 $keys40"
)
for size in "${sizes[@]}"; do
    read -r columns rows key_row key_line <<< "$size"
    name="${columns}x${rows}"
    start "$columns" "$rows" 'clear; for i in 1 2 3; do echo "shell $i"; done' -warp 1
    wait_for "Would you like to run DOOM?"
    for i in 1 2 3; do expect_row "$i" "shell $i" "$name"; done
    expect_row 4 "Corvane v1.0" "$name"
    tm send-keys y y
    wait_for "New command line"
    tm send-keys C-t
    wait_for "${key_line:0:9}"
    expect_row "$key_row" "$key_line" "$name key line"
    [ "$key_row" = "$rows" ] || expect_row $((key_row + 1)) "" "$name below the screen"
    tm send-keys Enter
    wait_for "Hope you enjoyed"
    ended 0 "$name"
    expect_row "$key_row" "" "$name key line at the end"
    expect_row 1 "shell 1" "$name at the end"
done
echo "ok   panes of 80x24, 100x30, 120x40, 200x60 and 60x30 taken over as found"

# ---- A command that writes 35 lines in a 120x40 pane: the farewell on the row after them.
extra_env=("GAME_LINES=35")
start 120 40 "clear" -warp 1
wait_for "Would you like to run DOOM?"
tm send-keys y n
wait_for "Hope you enjoyed"
screen > "$work/screen"
line=$(grep -n "the game runs with -WARP 1" "$work/screen" | cut -d: -f1)
bye=$(grep -n "Hope you enjoyed" "$work/screen" | cut -d: -f1)
[ -n "$line" ] && [ "$bye" = $((line + 1)) ] ||
    fail "35 lines: the farewell is not on the row after the command's:$(sed 's/^/    /' "$work/screen")"
ended 0 "35 lines"
extra_env=()
echo "ok   the farewell after a command's 35 lines in a 120x40 pane"

# ---- A change of size while waiting keeps the shell's text and the dialogue.
# Where the screen no longer fits below the cursor, the terminal's text
# scrolls up as far as it must, so the dialogue stays whole under the cursor.
resizes=(
    # from     to      the first row              the question's row  the key line's row
    "100 30   120 40   shell_1                    10                  28"
    "100 30   80 25    Corvane_v1.0               7                   25"
    "120 40   80 24    (C)_2026_Corvane_makers    6                   24"
    # A screen of 50 rows in 30: the cursor's row stays on the terminal.
    "200 60   100 30   Would_you_like_to_run_DOOM?  1                 -"
)
for resize in "${resizes[@]}"; do
    read -r columns rows new_columns new_rows first question_row key_row <<< "$resize"
    name="resized ${columns}x${rows} to ${new_columns}x${new_rows}"
    start "$columns" "$rows" 'clear; for i in 1 2 3; do echo "shell $i"; done' -warp 1
    wait_for "Would you like to run DOOM?"
    tm resize-window -x "$new_columns" -y "$new_rows"
    for _ in $(seq 100); do [ "$(tm display -p '#{pane_width}')" = "$new_columns" ] && break; sleep 0.05; done
    tm send-keys y y
    wait_for "New command line"
    expect_row 1 "${first//_/ }" "$name"
    expect_row "$question_row" "Would you like to run DOOM?" "$name"
    expect_row $((question_row + 1)) "Would you like to modify the command line?" "$name"
    expect_row $((question_row + 2)) "" "$name"
    tm send-keys C-t
    if [ "$key_row" = - ]; then
        tm send-keys x
        wait_for "doom x"
    else
        wait_for "10"
        expect_row "$key_row" "$keys80" "$name key line"
    fi
    tm send-keys Enter
    wait_for "Hope you enjoyed"
    ended 0 "$name"
done
echo "ok   a change of size while waiting, larger and smaller"

# ---- Under 40x24, the screen is set: the pane cleared, its top-left corner used.
start 80 20 'for i in $(seq 40); do printf "%079d\n" $i; done' -warp 1
wait_for "Would you like to run DOOM?"
expect_row 1 "Corvane v1.0" "80x20"
if screen | grep -q 0000; then fail "80x20: the pane was not cleared"; fi
tm send-keys y y
wait_for "New command line"
# ---- Ctrl+C in the line: the break ending.
tm send-keys "abc" C-c
wait_for "doom abc*Break*"
wait_for "Hit any key to return to system"
tm send-keys Space
ended 1 "Ctrl+C"
echo "ok   an 80x20 pane set to a screen of its own; Ctrl+C in the line"

# ---- SIGINT is Ctrl+Break: nothing at a question, the break ending in the line.
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
kill -INT "$(cat "$work/pid")"
sleep 0.2  # nothing shows that the key was taken: give it time before the next keys
tm send-keys y y
wait_for "New command line"
tm send-keys "abc"
wait_for "doom abc"
kill -INT "$(cat "$work/pid")"
wait_for "Hit any key to return to system"
tm send-keys Space
ended 1 "SIGINT"
echo "ok   SIGINT as Ctrl+Break"

# ---- Text in UTF-8: shown in the PC's character set, handed over as itself.
start 80 25 "clear" -file café.wad
wait_for "Would you like to run DOOM?"
expect_row 5 "doom -FILE CAFé.WAD" "UTF-8"
tm send-keys y n
wait_for "Hope you enjoyed"
[ "$(cat "$work/received" 2> /dev/null)" = "-FILE CAFé.WAD" ] || fail "UTF-8: RIDAZID received [$(cat "$work/received" 2> /dev/null)]"
ended 0 "UTF-8"
echo "ok   UTF-8 arguments on the screen and in the command"

# ---- Colours: none under NO_COLOR, the VGA palette in 24 bits under COLORTERM=truecolor.
extra_env=("NO_COLOR=1")
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
[[ $(screen -e) == *"$e["* ]] && fail "NO_COLOR: colours drawn"
tm send-keys n
ended 0 "NO_COLOR"
extra_env=("COLORTERM=truecolor")
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
expect=$'\e[38;2;85;85;255m\e[48;2;0;0;0mCorvane v1.0'
[ "$(screen -e | head -n 1)" = "$expect" ] || fail "truecolor: row 1 is [$(screen -e | head -n 1 | cat -v)]"
tm send-keys n
ended 0 "truecolor"
extra_env=()
echo "ok   no colours under NO_COLOR, 24-bit colours under COLORTERM=truecolor"

# ---- SIGTERM while waiting for a key, and SIGINT (Ctrl+Break) at a question.
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
# A change of size (SIGWINCH) while waiting: drawn again, not corrupted.
tm resize-window -x 90 -y 30
for _ in $(seq 100); do [ "$(tm display -p '#{pane_width}')" = 90 ] && break; sleep 0.05; done
wait_for "Would you like to run DOOM?"
expect_row 1 "Corvane v1.0" "SIGWINCH"
expect_row 7 "Would you like to run DOOM?" "SIGWINCH"
kill -TERM "$(cat "$work/pid")"
ended 143 "SIGTERM"
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
kill -HUP "$(cat "$work/pid")"
ended 129 "SIGHUP"
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
kill -QUIT "$(cat "$work/pid")"
ended 131 "SIGQUIT"
echo "ok   a change of size; SIGTERM, SIGHUP and SIGQUIT while waiting leave the terminal as found"

# ---- A failure report (an interpreter that does not exist) and a refusal.
extra_env=("COMSPEC=$work/no-such-interpreter")
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
tm send-keys y n
wait_for "Hit any key to return to system"
screen | grep -q "Illegal function call" || fail "failure report: no message"
tm send-keys x
ended 5 "failure report"
extra_env=()
start 80 25 "clear" "$(printf 'w%.0s' {1..130})"
ended 255 "refusal"
echo "ok   a failure report and a refusal leave the terminal as found"

# ---- Two lines pasted into the line: one blank between them, and the line
# waits for Enter.
start 80 25 "clear" -warp 1
wait_for "Would you like to run DOOM?"
tm send-keys y y
wait_for "New command line"
tm set-buffer -- $'-warp 2\n-skill 3'
tm paste-buffer -p
wait_for "doom -warp 2 -skill 3"
[ -e "$work/received" ] && fail "paste: the pasted line break ran the command"
tm send-keys Enter
wait_for "Hope you enjoyed"
[ "$(cat "$work/received" 2> /dev/null)" = "-warp 2 -skill 3" ] || fail "paste: RIDAZID received [$(cat "$work/received" 2> /dev/null)]"
ended 0 "paste"
echo "ok   a paste of two lines is one line, its words kept apart"

# ---- Answers from a pipe that has not delivered yet: the question is on
# the screen while the program waits for its answer.
start 80 25 "clear; exec < <(while [ ! -e \"\$WORK/answer\" ]; do sleep 0.05; done; printf n)"
wait_for "Would you like to run DOOM?"
touch "$work/answer"
for _ in $(seq 600); do [ -e "$work/status" ] && break; sleep 0.05; done
[ "$(cat "$work/status" 2> /dev/null)" = 0 ] || fail "answer from a pipe: status [$(cat "$work/status" 2> /dev/null)]"
echo "ok   answers from a slow pipe: the question is shown before the answer comes"

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
