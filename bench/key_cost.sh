#!/usr/bin/env bash
# Instructions (valgrind's callgrind) that the line input costs per key:
# Corvane beside bash's `read -e` (GNU readline) and zsh's `vared`, in tmux
# panes. Each program runs twice per measure, once without the keys measured
# and once with them (each key sent once the pane shows what the one before
# did), and the difference is divided by the keys:
# - a character typed at the end of the line, 40 of them, at 80x25 and 80x50;
# - Del at column 20 of a 250-character line (pasted in first), 10 of them.
# Usage: bench/key_cost.sh PATH-TO-CORVANE
set -u
corvane=$(realpath "${1:?usage: key_cost.sh PATH-TO-CORVANE}")
command -v valgrind > /dev/null || { echo "needs valgrind"; exit 1; }
command -v zsh > /dev/null || { echo "needs zsh (bench/line_bench.sh installs it)"; exit 1; }
bench_name=keys wait_tries=800
source "$(dirname "$0")/tmux_panes.sh"
typed_keys=40 dels=10

# run_counted COLUMNS ROWS PROGRAM ARGUMENTS...: a fresh pane running the program
# under callgrind, its count written to $work/out.
run_counted() {
    local columns=$1 rows=$2
    shift 2
    rm -f "$work/out" "$work/done"
    new_pane "$columns" "$rows" bash -c \
        'clear; valgrind -q --tool=callgrind --callgrind-out-file="$0/out" "$@"; touch "$0/done"; exec sleep 600' \
        "$work" "$@"
}
instructions() { awk '/^(summary|totals):/ { print $2; exit }' "$work/out"; }
# What the pane shows, its cursor included.
pane_state() { tm capture-pane -p; tm display-message -p '#{cursor_x} #{cursor_y}'; }
# press KEY...: the key sent, back once the pane shows something else.
press() {
    local before
    before=$(pane_state)
    tm send-keys "$@"
    for _ in $(seq "$wait_tries"); do [ "$(pane_state)" != "$before" ] && return 0; sleep 0.025; done
    echo "no change after: $*" >&2
}
# type COUNT: characters typed one at a time, each once the one before shows.
type_keys() {
    local typed=""
    for i in $(seq "$1"); do
        local c=$(( i % 10 ))
        typed+=$c
        tm send-keys -l "$c"
        wait_for "doom $typed"
    done
}
# long_line_dels COUNT HOME RIGHT: a 250-character line pasted in, the cursor
# taken to its column 20 with HOME and RIGHT, then Del pressed COUNT times.
long_line_dels() {
    local text=""
    while [ ${#text} -lt 250 ]; do text+="-warp 1 -skill 4 -file doom2.wad "; done
    tm set-buffer -b line -- "${text:0:250}"
    tm paste-buffer -p -d -b line
    wait_for "${text:240:10}"
    press "$2"
    for _ in $(seq 19); do press "$3"; done
    for _ in $(seq "$1"); do press DC; done
}

# corvane_line COLUMNS ROWS: Corvane at its new command line.
corvane_line() {
    run_counted "$1" "$2" "$corvane" -warp 1
    wait_for "run DOOM?"; tm send-keys y
    wait_for "modify"; tm send-keys y
    wait_for "New command line"
}
# The line ends with Enter, or in the report of a command line too long.
corvane_end() {
    tm send-keys Enter
    wait_for "Hope you enjoyed"
    if tm capture-pane -p | grep -qF "Hit any key"; then tm send-keys x; fi
    finish; instructions
}
peer_line() {
    case $3 in
        bash) run_counted "$1" "$2" bash --norc --noprofile -c \
            'read -e -p "doom " line; echo "Hope you enjoyed"' ;;
        zsh) run_counted "$1" "$2" zsh -f -c \
            'bindkey "\e[3~" delete-char; line=; vared -p "doom " line; echo "Hope you enjoyed"' ;;
    esac
    wait_for "doom"
}
peer_end() { tm send-keys Enter; wait_for "Hope you enjoyed"; finish; instructions; }

typed() {
    case $1 in
        corvane) corvane_line "$2" "$3"; type_keys "$4"; corvane_end ;;
        *) peer_line "$2" "$3" "$1"; type_keys "$4"; peer_end ;;
    esac
}
deleted() {
    case $1 in
        corvane) corvane_line 80 25; long_line_dels "$2" Home Right
                 # The long line is refused at Enter: the report, then a key.
                 tm send-keys Enter; wait_for "Hit any key"; tm send-keys x; finish; instructions ;;
        *) peer_line 80 25 "$1"; long_line_dels "$2" C-a C-f; peer_end ;;
    esac
}

row() { printf '%-44s %12s %14s %12s\n' "$@"; }
row "instructions per key" corvane "bash read -e" "zsh vared"
for size in "80 25" "80 50"; do
    read -r columns rows <<< "$size"
    figures=()
    for program in corvane bash zsh; do
        figures+=($(( ($(typed $program "$columns" "$rows" $typed_keys) -
            $(typed $program "$columns" "$rows" 0)) / typed_keys )))
    done
    row "  a character typed, at ${columns}x${rows}" "${figures[@]}"
done
figures=()
for program in corvane bash zsh; do
    figures+=($(( ($(deleted $program $dels) - $(deleted $program 0)) / dels )))
done
row "  Del at column 20 of a 250-character line" "${figures[@]}"
