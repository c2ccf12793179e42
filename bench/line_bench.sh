#!/usr/bin/env bash
# What a key, a beep, a paste and a wait cost Corvane's line input, side by
# side with bash's `read -e` (GNU readline) and zsh's `vared`, each in a tmux
# pane of 80x25 on a private server, every key sent alone (the next one only
# once the program has written what the last one drew):
# - bytes per key for Del, a character inserted and Backspace at column 20 of
#   a line of 250 and of 50 characters (the line pasted in first; recorded
#   with `tmux pipe-pane -O`); the line of 50 also in a pane of 80x23, which
#   Corvane does not take over as found but clears and writes whole itself;
# - a beep (Up in the line): bytes and writes;
# - a bracketed paste of 255 characters into the empty line: the reads and
#   writes it takes (syscr and syscw of /proc/PID/io);
# - wake-ups while waiting for a key, per second over 10 s (voluntary and
#   involuntary context switches from /proc/PID/status): Corvane at the first
#   question, in the line and at the exit pause;
# - time on a CPU per typed key, 100 characters typed at the end of the line
#   (the first field of /proc/PID/schedstat), the median of three rounds.
# The cost of a cursor position query nobody answers is bench/cursor_query.py's.
# Usage: bench/line_bench.sh PATH-TO-CORVANE
set -u
corvane=$(realpath "${1:?usage: line_bench.sh PATH-TO-CORVANE}")
# The peers: bash is there; zsh is installed for this benchmark alone (on
# Debian, where it is missing), as the tests do not need it.
if ! command -v zsh > /dev/null && command -v apt-get > /dev/null; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends zsh
fi
command -v zsh > /dev/null || { echo "needs zsh"; exit 1; }
bench_name=line
source "$(dirname "$0")/tmux_panes.sh"
io() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$pid/io"; }
# act TMUX-COMMAND...: keys sent to the pane; back once the program has
# written and stopped writing.
act() {
    local before now last
    before=$(io syscw)
    tm "$@"
    for _ in $(seq 100); do now=$(io syscw); [ "$now" != "$before" ] && break; sleep 0.01; done
    last=-1
    while [ "$now" != "$last" ]; do last=$now; sleep 0.02; now=$(io syscw); done
}
key() { act send-keys "$@"; }
repeat() { local n=$1; shift; for _ in $(seq "$n"); do key "$@"; done; }
# per_key COUNT KEY...: the bytes each of COUNT presses of the key writes.
per_key() {
    local n=$1 before after
    shift
    before=$(settled)
    repeat "$n" "$@"
    after=$(settled)
    awk -v b=$((after - before)) -v n="$n" 'BEGIN { printf "%.1f", b / n }'
}
# paste TEXT: a bracketed paste (where the program asked for one), once written.
paste_text() {
    tm set-buffer -b line -- "$1"
    act paste-buffer -p -d -b line
    settled > /dev/null
}

# The line of each program, empty, with the cursor in it; home and right are
# its keys to the start and one character on.
line_corvane() {
    start "$corvane" -warp 1
    wait_for "run DOOM?"; key y
    wait_for "modify"; key y
    wait_for "New command line"; settled > /dev/null
    home=(Home) right=(Right) del=(DC) insert_mode=(IC) up=(Up)
}
line_bash() {
    start bash --norc --noprofile -c 'read -e -p "doom " line'
    wait_for "doom"; settled > /dev/null
    home=(C-a) right=(C-f) del=(DC) insert_mode=() up=(Up)
}
line_zsh() {
    start zsh -f -c 'bindkey "\e[3~" delete-char; line=; vared -p "doom " line'
    wait_for "doom"; settled > /dev/null
    home=(C-a) right=(C-f) del=(DC) insert_mode=() up=(Up)
}
programs=(corvane bash zsh)
# A command line's worth of text, of the length asked.
text_of() { local t=""; while [ ${#t} -lt "$1" ]; do t+="-warp 1 -skill 4 -file doom2.wad "; done; echo "${t:0:$1}"; }

row() { printf '%-60s %14s %14s %14s\n' "$@"; }
row "" corvane "bash read -e" "zsh vared"

for line in "250 25" "50 25" "50 23"; do
    read -r length pane_rows <<< "$line"
    dels=() inserts=() backspaces=()
    for program in "${programs[@]}"; do
        "line_$program"
        paste_text "$(text_of "$length")"
        key "${home[@]}"; repeat 19 "${right[@]}"
        dels+=("$(per_key 10 "${del[@]}")")
        [ ${#insert_mode[@]} -eq 0 ] || key "${insert_mode[@]}"
        inserts+=("$(per_key 10 -l x)")
        backspaces+=("$(per_key 10 BSpace)")
    done
    row "Del at column 20 of a $length-character line (80x$pane_rows), bytes" "${dels[@]}"
    row "a character inserted there, bytes" "${inserts[@]}"
    row "Backspace there, bytes" "${backspaces[@]}"
done
pane_rows=25

beeps=() pastes=()
for program in "${programs[@]}"; do
    "line_$program"
    before=$(settled) writes=$(io syscw)
    key "${up[@]}"
    beeps+=("$(($(settled) - before)) B, $(($(io syscw) - writes)) w")
    reads=$(io syscr) writes=$(io syscw)
    paste_text "$(text_of 255)"
    pastes+=("$(($(io syscr) - reads)) r, $(($(io syscw) - writes)) w")
done
row "a beep (Up in the line): bytes (B), writes (w)" "${beeps[@]}"
row "a 255-character paste: reads (r), writes (w)" "${pastes[@]}"

# Context switches of the waiting process over 10 s, per second.
switches() { awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n }' "/proc/$pid/status"; }
waking() {
    local before
    settled > /dev/null
    before=$(switches); sleep 10
    awk -v n=$(($(switches) - before)) 'BEGIN { printf "%.1f", n / 10 }'
}
start "$corvane" -warp 1; wait_for "run DOOM?"
question=$(waking)
key y; wait_for "modify"; key y; wait_for "New command line"
line=$(waking)
key C-c; wait_for "Hit any key"
pause=$(waking)
line_bash; bash_line=$(waking)
line_zsh; zsh_line=$(waking)
row "wake-ups per second waiting in the line" "$line" "$bash_line" "$zsh_line"
row "  at a question, at the exit pause" "$question, $pause" "-" "-"

# Time on a CPU per key typed at the end of the line: the median of three
# rounds of 100 keys, the programs taking turns, for the machine's noise.
on_cpu() { awk '{ print $1 }' "/proc/$pid/schedstat"; }
declare -A times
for round in 1 2 3; do
    for program in "${programs[@]}"; do
        "line_$program"
        before=$(on_cpu)
        repeat 100 -l a
        times[$program]+="$((($(on_cpu) - before) / 100)) "
    done
done
median() { tr ' ' '\n' <<< "$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { printf "%.0f us", v[2] / 1000 }'; }
row "time on a CPU per typed key (median of 3 x 100)" "$(median "${times[corvane]}")" \
    "$(median "${times[bash]}")" "$(median "${times[zsh]}")"
