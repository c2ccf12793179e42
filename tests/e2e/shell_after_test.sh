#!/usr/bin/env bash
# What the user's shell finds after Corvane: a tmux pane that plays the shell
# (it prints a prompt after Corvane has ended and reads a line), so that what
# the prompt would overwrite, and what a command left behind, shows. Every
# ending leaves the cursor at column 1 of a row below everything the program
# showed, and the terminal exactly as found, whatever the command did to it.
set -uo pipefail

corvane=${1:?usage: shell_after_test.sh PATH-TO-CORVANE}
command -v tmux > /dev/null || { echo "skipped: no tmux"; exit 77; }
work=$(mktemp -d)
# shellcheck source=tmux_pane.sh
. "$(dirname "$0")/tmux_pane.sh"
trap 'tm kill-server 2> /dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# The pane's program plays the shell: the terminal's state before, a prelude,
# corvane (standard input from $STDIN where it is set), the state after, then
# a prompt and a line read as a shell reads it.
cat > "$work/run" <<'SCRIPT'
#!/bin/bash
while [ ! -e "$WORK/go" ]; do sleep 0.02; done
stty -g > "$WORK/before"
eval "$PRELUDE"
if [ -n "${STDIN:-}" ]; then
    bash -c 'echo $$ > "$WORK/pid"; exec "$CORVANE" "$@"' corvane "$@" < "$STDIN"
else
    bash -c 'echo $$ > "$WORK/pid"; exec "$CORVANE" "$@"' corvane "$@"
fi
status=$?
stty -g > "$WORK/after"
echo $status > "$WORK/status"
printf 'PROMPT> '
IFS= read -r line
printf '%s' "$line" > "$WORK/line.new" && mv "$WORK/line.new" "$WORK/line"
exec sleep 600
SCRIPT
chmod +x "$work/run"

# RIDAZID: a line of its own, then whatever $CARELESS does to the terminal.
cat > "$work/bin/RIDAZID" <<'SCRIPT'
#!/bin/bash
for i in $(seq "${GAME_LINES:-0}"); do echo "game line $i"; done
echo "the game runs with $*"
eval "${CARELESS:-}"
SCRIPT
chmod +x "$work/bin/RIDAZID"

# prompt_row: the row (from 1) where the prompt is, after the program ended.
prompt_row() {
    wait_for "PROMPT>" > /dev/null || return
    screen | grep -n "PROMPT>" | tail -n 1 | cut -d: -f1
}

# shell_finds NAME: the prompt at column 1 of its own row in the terminal's
# default attributes, insert mode off, and a paste reaches the line without
# markers; with ended, stty -g, the cursor and the scroll region as found.
shell_finds() {
    local name=$1 at got
    at=$(prompt_row) || return
    got=$(row "$at")
    [[ $got == "PROMPT>"* ]] || fail "$name: the prompt is not at column 1: [$got]"
    # capture-pane names the default colours where the row before ends in others.
    got=$(screen -e | sed -n "${at}p" | sed -E 's/\x1b\[(39|49|0)?m//g')
    [[ $got == "PROMPT>"* ]] || fail "$name: the prompt is not in default attributes: [$(printf '%q' "$got")]"
    [ "$(tm display -p '#{insert_flag}')" = 0 ] || fail "$name: insert mode is left on"
    [ "$(tm display -p '#{wrap_flag}')" = 1 ] || fail "$name: autowrap is left off"
    rm -f "$work/line"
    tm set-buffer -- "pasted words"
    tm paste-buffer -p
    tm send-keys Enter
    for _ in $(seq 600); do [ -e "$work/line" ] && break; sleep 0.05; done
    got=$(cat -v "$work/line" 2> /dev/null)
    [ "$got" = "pasted words" ] || fail "$name: the shell's line is [$got] after a paste"
}

# above_prompt NAME TEXT...: each text on a row above the prompt's, in that order.
above_prompt() {
    local name=$1 at last=0 text found
    shift
    at=$(prompt_row) || return
    for text in "$@"; do
        found=$(screen | grep -n -F -- "$text" | tail -n 1 | cut -d: -f1)
        if [ -z "$found" ] || [ "$found" -le "$last" ] || [ "$found" -ge "$at" ]; then
            fail "$name: [$text] is not above the prompt:"
            screen | sed 's/^/    /'
            return
        fi
        last=$found
    done
}

# run_unmodified COLUMNS ROWS PRELUDE ENTRY...: a fresh pane with the entries
# in corvane's environment, answered y, then n: the command runs as it is.
run_unmodified() {
    local columns=$1 rows=$2 prelude=$3
    shift 3
    extra_env=("$@")
    start "$columns" "$rows" "$prelude" -warp 1
    extra_env=()
    wait_for "Would you like to run DOOM?"
    tm send-keys y n
}

# to_new_line COLUMNS ROWS PRELUDE: a fresh pane, answered y and y, at the
# new command line.
to_new_line() {
    start "$1" "$2" "$3" -warp 1
    wait_for "Would you like to run DOOM?"
    tm send-keys y y
    wait_for "New command line"
}

# ---- A break in the line and a failure report: the report and the exit
# pause stay above the prompt, at the bottom of the pane (the pause on the
# text view's last row) and mid-screen.
placements=(
    # columns rows prelude
    "80 25 clear;seq_40"
    "80 24 clear;seq_40"
    "80 40 clear"
    "60 30 clear;seq_40"
)
for placement in "${placements[@]}"; do
    read -r columns rows prelude <<< "$placement"
    name="break ${columns}x${rows} ${prelude//_/ }"
    to_new_line "$columns" "$rows" "${prelude//_/ }"
    tm send-keys abc C-c
    wait_for "Hit any key to return to system"
    tm send-keys Space
    ended 1 "$name"
    above_prompt "$name" "doom abc*Break*" "Hit any key to return to system"
    shell_finds "$name"

    name="failure report ${columns}x${rows} ${prelude//_/ }"
    run_unmodified "$columns" "$rows" "${prelude//_/ }" "COMSPEC=$work/no-such-interpreter"
    wait_for "Hit any key to return to system"
    tm send-keys Space
    ended 5 "$name"
    above_prompt "$name" "Illegal function call" "Hit any key to return to system"
    shell_finds "$name"
done
echo "ok   a break and a failure report above the prompt, at the bottom and mid-screen"

# ---- The farewell after a command's 30 lines on terminals smaller than
# 40x24 (the screen's lower rows lie below the terminal), and at the bottom.
for size in "60 20" "80 10" "30 30" "80 25"; do
    read -r columns rows <<< "$size"
    name="farewell ${columns}x${rows}"
    run_unmodified "$columns" "$rows" "clear" "GAME_LINES=30"
    ended 0 "$name"
    above_prompt "$name" "game line 30" "the game runs with -WARP 1" "Hope you enjoyed"
    shell_finds "$name"
done
echo "ok   the farewell above the prompt on small terminals"

# ---- Standard input from a file that breaks off the line (Ctrl+C, 03h):
# no exit pause, and "*Break*" stays before the prompt.
printf 'yyab\003' > "$work/answers"
extra_env=("STDIN=$work/answers")
start 80 25 "clear" -warp 1
extra_env=()
ended 1 "redirected break"
above_prompt "redirected break" "doom ab*Break*"
shell_finds "redirected break"
echo "ok   a break with standard input from a file"

# ---- SIGTERM in the line with the key line shown: the key line removed,
# the prompt below the line.
to_new_line 80 25 "clear"
tm send-keys abc C-t
wait_for "10"
kill -TERM "$(cat "$work/pid")"
ended 143 "SIGTERM"
if screen | grep -q "1       2       3"; then fail "SIGTERM: the key line is left"; fi
above_prompt "SIGTERM" "New command line" "doom abc"
shell_finds "SIGTERM"
echo "ok   SIGTERM in the line: the key line removed, the prompt below"

# ---- Careless commands: whatever the command leaves changed, the shell gets
# the terminal as it was before Corvane started, and the farewell is where
# the command's output ends, in the terminal's own attributes.
careless=(
    # name | environment | what the command does
    "echo and canonical mode off||stty -echo -icanon"
    "the cursor hidden||printf '\\e[?25l'"
    # DECSTBM moves the cursor home: the command puts it back (DECSC, DECRC).
    "a scroll region of rows 5-20||printf '\\e7\\e[5;20r\\e8'"
    "bracketed paste on||printf '\\e[?2004h'"
    "insert mode on||printf 'ABCDEFGHIJ\\r\\e[4h'"
    "autowrap off||printf '\\e[?7l'"
    "reversed red on blue||printf '\\e[31;44;7m'"
    "reversed red on blue, NO_COLOR|NO_COLOR=1|printf '\\e[31;44;7m'"
    "reversed red on blue, TERM=dumb|TERM=dumb|printf '\\e[31;44;7m'"
)
for case in "${careless[@]}"; do
    IFS='|' read -r name environment body <<< "$case"
    run_unmodified 80 25 "clear" "CARELESS=$body" ${environment:+"$environment"}
    ended 0 "$name"
    above_prompt "$name" "the game runs with -WARP 1" "Hope you enjoyed"
    bye=$(screen | grep -n "Hope you enjoyed" | cut -d: -f1)
    expect_row "$bye" "Hope you enjoyed that game of doom! :)" "$name"
    [[ $(screen -e | sed -n "${bye}p") == *$'\e[7m'* ]] && fail "$name: the farewell is reversed"
    shell_finds "$name"
done
echo "ok   careless commands leave the shell's terminal as it was"

# ---- TERM dumb: the cursor cannot be read back, and the farewell follows
# the command's output.
run_unmodified 80 25 "clear" "TERM=dumb" "GAME_LINES=35"
ended 0 "TERM=dumb"
above_prompt "TERM=dumb" "game line 35" "the game runs with -WARP 1" "Hope you enjoyed"
line=$(screen | grep -n "the game runs with" | cut -d: -f1)
expect_row $((line + 1)) "Hope you enjoyed that game of doom! :)" "TERM=dumb"
shell_finds "TERM=dumb"
echo "ok   TERM=dumb: the farewell follows the command's output"

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
