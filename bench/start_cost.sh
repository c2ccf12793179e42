#!/usr/bin/env bash
# What a whole run answered "n" costs in instructions (valgrind's callgrind),
# Corvane beside bench/dialogue.sh (the same dialogue in bash, run as
# `bash dialogue.sh`): redirected (input from a pipe, output to /dev/null),
# and on a terminal, a tmux pane of 80x25 cleared and one of 200x60 holding
# text (a screenful of lines with the prompt's cursor on the last row).
# Also the mean time of 200 redirected runs, each program started directly.
# Usage: bench/start_cost.sh PATH-TO-CORVANE
set -u
corvane=$(realpath "${1:?usage: start_cost.sh PATH-TO-CORVANE}")
command -v valgrind > /dev/null || { echo "needs valgrind"; exit 1; }
bash_dialogue=$(realpath "$(dirname "$0")/dialogue.sh")
bench_name=start wait_tries=800
source "$(dirname "$0")/tmux_panes.sh"

counted() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }
# redirected PROGRAM ARGUMENTS...: the instructions of a run with "n" piped in.
redirected() {
    printf n | valgrind -q --tool=callgrind --callgrind-out-file="$work/out" "$@" > /dev/null
    counted "$work/out"
}
# on_pane COLUMNS ROWS FILL PROGRAM ARGUMENTS...: the instructions of a run
# answered "n" in a fresh pane, cleared first, or with FILL "text" a screenful
# of lines written first.
on_pane() {
    local columns=$1 rows=$2 fill=$3
    shift 3
    rm -f "$work/out" "$work/done"
    new_pane "$columns" "$rows" bash -c \
        'clear; [ "$1" = text ] && seq -f "line %g of the text the terminal held" "$2"
         shift 2; valgrind -q --tool=callgrind --callgrind-out-file="$0/out" "$@"
         touch "$0/done"; exec sleep 600' \
        "$work" "$fill" "$rows" "$@"
    wait_for "run DOOM?"; tm send-keys n
    finish; counted "$work/out"
}
# mean_time PROGRAM ARGUMENTS...: the mean time of 200 redirected runs.
mean_time() {
    local start end
    start=$(date +%s%N)
    for _ in $(seq 200); do printf n | "$@" > /dev/null; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.2f ms", ns / 200 / 1e6 }'
}

row() { printf '%-48s %12s %12s\n' "$@"; }
row "a whole run answered n, instructions" corvane bash
row "  redirected" "$(redirected "$corvane" -warp 1)" "$(redirected bash "$bash_dialogue" -warp 1)"
row "  on a cleared 80x25 pane" "$(on_pane 80 25 clear "$corvane" -warp 1)" \
    "$(on_pane 80 25 clear bash "$bash_dialogue" -warp 1)"
row "  on a 200x60 pane holding text" "$(on_pane 200 60 text "$corvane" -warp 1)" \
    "$(on_pane 200 60 text bash "$bash_dialogue" -warp 1)"
row "a redirected run, mean time of 200" "$(mean_time "$corvane" -warp 1)" \
    "$(mean_time bash "$bash_dialogue" -warp 1)"
