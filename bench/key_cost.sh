#!/usr/bin/env bash
# Instructions per typed key (valgrind's callgrind): Corvane's line input
# beside bash's `read -e` (GNU readline), in tmux panes of 80x25 and 80x50.
# Each program runs twice per size, once with no key typed into the line and
# once with 40 characters typed one at a time (each sent once the screen shows
# the one before), and the difference is divided by 40.
# Usage: bench/key_cost.sh PATH-TO-CORVANE
set -u
corvane=$(realpath "${1:?usage: key_cost.sh PATH-TO-CORVANE}")
command -v valgrind > /dev/null || { echo "needs valgrind"; exit 1; }
bench_name=keys wait_tries=800
source "$(dirname "$0")/tmux_panes.sh"
keys=40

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

corvane_run() {
    run_counted "$1" "$2" "$corvane" -warp 1
    wait_for "run DOOM?"; tm send-keys y
    wait_for "modify"; tm send-keys y
    wait_for "New command line"
    type_keys "$3"
    tm send-keys Enter
    wait_for "Hope you enjoyed"; finish; instructions
}
bash_run() {
    run_counted "$1" "$2" bash --norc --noprofile -c 'read -e -p "doom " line; echo "Hope you enjoyed"'
    wait_for "doom"
    type_keys "$3"
    tm send-keys Enter
    wait_for "Hope you enjoyed"; finish; instructions
}

printf '%-36s %12s %12s\n' "instructions per typed key" corvane "bash read -e"
for size in "80 25" "80 50"; do
    read -r columns rows <<< "$size"
    ours=$(( ($(corvane_run "$columns" "$rows" $keys) - $(corvane_run "$columns" "$rows" 0)) / keys ))
    theirs=$(( ($(bash_run "$columns" "$rows" $keys) - $(bash_run "$columns" "$rows" 0)) / keys ))
    printf '%-36s %12s %12s\n' "  at ${columns}x${rows}" "$ours" "$theirs"
done
