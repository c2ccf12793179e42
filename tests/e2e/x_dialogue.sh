# Sourced by xterm_test.sh and kitty_test.sh, which set `terminal`: the same
# checks on each real terminal. The first screen's cells and colours as the
# PC has them, the editing keys typed as real key presses, the key line, a
# change of size while waiting (narrower and back, shorter and back, with and
# without the key line) leaving one copy of the dialogue and no cell of a
# colour the program did not write, and the terminal's own state after every
# ending as it was before, the cursor's shape included.
set -uo pipefail

corvane=${1:?usage: ${terminal}_test.sh PATH-TO-CORVANE}
work=$(mktemp -d)
# shellcheck source=x_terminal.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_terminal.sh"

# RIDAZID on PATH: prints a line and records what it received.
cat > "$work/bin/RIDAZID" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" > "$WORK/received"
echo "the game runs with $*"
SCRIPT
chmod +x "$work/bin/RIDAZID"

# The user's own cursor shape, a steady block, which every ending gives back.
steady='printf "\e[2 q"; '
shell_text='clear; for i in 1 2 3; do echo "shell $i"; done; '

# The dialogue's rows as the PC has them (see screen_cells.py): the
# attribute byte of each run of cells, then its text.
first_screen=(
    "{09}Corvane v1.0"
    "{01}(C) 2026 Corvane makers"
    ""
    "{0D}The Command line is as follows:"
    "{07}doom -WARP 1"
    ""
    "{0E}Would you like to run DOOM?"
)
line_screen=(
    "${first_screen[@]}"
    "{0E}Would you like to modify the command line?"
    ""
    "{0B} ----------------- {0F}Old command line {0B}----------------- "
    "{07}doom -WARP 1"
    ""
    "{0B} ----------------- {0F}New command line {0B}----------------- "
    "{07}doom "
)
key_line="1       2       3       4       5       6       7       8       9       10"

# ---- The first screen, in 16 colours and in 24 bits, and the standard
# dialogue with the editing keys, the key line and the hand-off.
for colours in 16 truecolor; do
    # kitty says COLORTERM=truecolor itself.
    [ "$terminal" = kitty ] && [ "$colours" = 16 ] && continue
    extra_env=()
    [ "$colours" = truecolor ] && extra_env=("COLORTERM=truecolor")
    name="$colours colours"
    start 80 25 "clear; $steady" -warp 1 || continue
    wait_for "Would you like to run DOOM?" || continue
    expect_cells "$name: first screen" "${first_screen[@]}"
    keys y
    wait_for "Would you like to modify" || continue
    keys y
    wait_for "New command line" || continue
    expect_cells "$name: the line" "${line_screen[@]}"
    # Editing keys as the terminal sends them for real key presses.
    typed "junk"
    keys Escape
    wait_for "doom    " || continue  # a lone Esc, not the first byte of an Alt+key
    typed "-warp 1"
    keys Home Delete End x Left Left Insert
    wait_for "doom warp 1x" || continue
    keys Y ctrl+Left Z F1 Prior Tab q
    wait_for "doom warp Z  q" || continue
    expect_row 14 "doom warp Z  q" "$name: editing keys"
    # Ctrl+U erases the line; word moves, Backspace, Ctrl+End to the end.
    keys ctrl+u
    typed "alpha beta gamma"
    keys ctrl+Left ctrl+Left BackSpace End ctrl+Left ctrl+End
    wait_for "doom alphabeta " || continue
    # The program wrote blanks where " gamma" was, so they are the PC's cells.
    expect_row 14 "doom alphabeta       " "$name: word moves, Backspace, Ctrl+End"
    keys ctrl+u
    typed "warp Z  q"
    wait_for "doom warp Z  q" || continue
    keys ctrl+t
    wait_for "10" || continue
    expect_cells "$name: the key line" "${line_screen[@]:0:13}" "{07}doom warp Z  q       " \
        "" "" "" "" "" "" "" "" "" "" "{07}$key_line"
    keys Return
    wait_for "Hope you enjoyed that game of doom! :)"
    [ "$(cat "$work/received" 2> /dev/null)" = "warp Z q" ] ||
        fail "$name: RIDAZID received [$(cat "$work/received" 2> /dev/null)]"
    ended 0 "$name: farewell"
done
extra_env=()
echo "ok   $terminal: the first screen, the editing keys, the key line, the hand-off"

# one_copy NAME KEY-LINE: the screen shows the dialogue's rows once, in order
# and in their colours, the shell's text (or nothing) above them, nothing of
# another colour elsewhere, and the key line on the last row where shown.
one_copy() {
    local name=$1 with_keys=$2 title="" i
    local -a got
    mapfile -t got < <(cells | grep -v '^cursor ')
    for i in "${!got[@]}"; do [ "${got[$i]}" = "${line_screen[0]}" ] && { title=$i; break; }; done
    [ -n "$title" ] || { fail "$name: no title:$(printf '\n    %s' "${got[@]}")"; return; }
    local copies
    copies=$(printf '%s\n' "${got[@]}" | grep -c "Would you like to run DOOM?")
    [ "$copies" = 1 ] || fail "$name: the question is there $copies times:$(printf '\n    %s' "${got[@]}")"
    for i in "${!line_screen[@]}"; do
        [ "${got[$((title + i))]}" = "${line_screen[$i]}" ] ||
            fail "$name: row $((title + i + 1)) is [${got[$((title + i))]}], expected [${line_screen[$i]}]"
    done
    for ((i = 0; i < title; i++)); do
        [[ ${got[$i]} =~ ^(\{--\}shell\ [123])?$ ]] || fail "$name: above the dialogue, row $((i + 1)) is [${got[$i]}]"
    done
    local last=$((${#got[@]} - 1))
    for ((i = title + ${#line_screen[@]}; i <= last; i++)); do
        if [ "$i" = "$last" ] && [ "$with_keys" = yes ]; then
            [ "${got[$i]}" = "{07}$key_line" ] || fail "$name: the last row is [${got[$i]}], not the key line"
        else
            [ -z "${got[$i]}" ] || fail "$name: below the dialogue, row $((i + 1)) is [${got[$i]}]"
        fi
    done
}

# ---- A change of size while the line waits, over the shell's text: after
# each round the dialogue once, as the PC has it; then the ending gives the
# terminal back as found.
rounds=(
    # the sizes in turn      the key line
    "60x25 80x25             no"
    "60x25 80x25             yes"
    "80x20 80x25             no"
    "80x20 80x25             yes"
    "60x20 70x22 80x25       yes"
)
for round in "${rounds[@]}"; do
    read -r -a sizes <<< "$round"
    with_keys=${sizes[-1]}
    unset 'sizes[-1]'
    name="resized to ${sizes[*]}, key line $with_keys"
    start 80 25 "$shell_text$steady" -warp 1 || continue
    wait_for "Would you like to run DOOM?" || continue
    keys y y
    wait_for "New command line" || continue
    if [ "$with_keys" = yes ]; then
        keys ctrl+t
        wait_for "10" || continue
    fi
    for size in "${sizes[@]}"; do
        resize "${size%x*}" "${size#*x}"
        sleep 0.5
    done
    wait_for "New command line" || continue
    one_copy "$name" "$with_keys"
    keys Return
    wait_for "Hope you enjoyed" || continue
    ended 0 "$name"
done
echo "ok   $terminal: a change of size while waiting leaves one copy of the dialogue"

# ---- Every other ending leaves the terminal as found: the answer n, the
# break (Ctrl+C in the line), a failure report, SIGTERM while waiting, and a
# change of size before the farewell.
start 80 25 "clear; $steady" -warp 1 &&
    wait_for "Would you like to run DOOM?" && keys n && ended 0 "answer n"
start 80 25 "clear; $steady" -warp 1 && wait_for "Would you like to run DOOM?" &&
    keys y y && wait_for "New command line" && typed "abc" && keys ctrl+c &&
    wait_for "Hit any key to return to system" && keys space && ended 1 "Ctrl+C"
extra_env=("COMSPEC=$work/no-such-interpreter")
start 80 25 "clear; $steady" -warp 1 && wait_for "Would you like to run DOOM?" &&
    keys y n && wait_for "Hit any key to return to system" && keys x && ended 5 "failure report"
extra_env=()
start 80 25 "clear; $steady" -warp 1 && wait_for "Would you like to run DOOM?" &&
    kill -TERM "$(cat "$work/pid")" && ended 143 "SIGTERM"
start 80 25 "clear; $steady" -warp 1 && wait_for "Would you like to run DOOM?" &&
    resize 70 25 && keys n && ended 0 "resized, then n"
echo "ok   $terminal: every ending leaves the terminal as found"

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
