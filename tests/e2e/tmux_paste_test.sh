#!/usr/bin/env bash
# What reaches the line from a paste and from characters the line cannot
# take, in a tmux pane: a paste longer than the line is cut where the line is
# full, never spliced, with one beep; alpha, identical-to and superscript two,
# typed or pasted, are dropped with a beep each time they come.
set -uo pipefail

corvane=${1:?usage: tmux_paste_test.sh PATH-TO-CORVANE}
command -v tmux > /dev/null || { echo "skipped: no tmux"; exit 77; }
work=$(mktemp -d)
# shellcheck source=tmux_pane.sh
. "$(dirname "$0")/tmux_pane.sh"
trap 'tm kill-server 2> /dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

cat > "$work/bin/RIDAZID" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" > "$WORK/received"
SCRIPT
chmod +x "$work/bin/RIDAZID"

# The beeps written so far.
beeps() { tr -cd '\a' < "$work/bytes" | wc -c; }
# count LETTER: how often the screen shows it (the letters used are in none
# of the dialogue's own texts).
count() { tm capture-pane -p | tr -cd "$1" | wc -c; }
# settle_on LETTER NUMBER: until the screen shows the letter that often.
settle_on() {
    for _ in $(seq 200); do [ "$(count "$1")" = "$2" ] && return 0; sleep 0.05; done
    return 1
}
# beeped NUMBER: until that many beeps have been written.
beeped() {
    for _ in $(seq 100); do [ "$(beeps)" = "$1" ] && return 0; sleep 0.05; done
    return 1
}

to_new_line() {
    start 80 25 "clear" -warp 1
    wait_for "Would you like to run DOOM?" || return 1
    tm send-keys y y
    wait_for "New command line"
}

# ---- 300 letters pasted into the empty line, which holds 255: the first 255
# (240 x, then 15 j), none of the 45 q behind them, and one beep.
to_new_line
tm set-buffer -- "$(printf 'x%.0s' {1..240})$(printf 'j%.0s' {1..15})$(printf 'q%.0s' {1..45})"
tm paste-buffer -p
settle_on x 240
wait_for "doom xxx"
[ "$(count x)/$(count j)/$(count q)" = 240/15/0 ] ||
    fail "long paste: the line holds $(count x) x, $(count j) j, $(count q) q; expected 240, 15, 0"
beeped 1 || fail "long paste: $(beeps) beeps, expected 1"
# The line is full: a typed key is refused as ever, with a beep of its own.
tm send-keys z
beeped 2 || fail "long paste: a key typed into the full line gave $(beeps) beeps in all, expected 2"
[ "$(count z)" = 0 ] || fail "long paste: a key typed into the full line was taken"
kill -TERM "$(cat "$work/pid")"
ended 143 "long paste"
echo "ok   a paste longer than the line gives its first 255 characters and one beep"

# ---- A paste that fits after typed text is taken whole.
to_new_line
tm send-keys -l "$(printf 'x%.0s' {1..200})"
settle_on x 200 || fail "fitting paste: $(count x) x typed, expected 200"
tm set-buffer -- "$(printf 'j%.0s' {1..55})"
tm paste-buffer -p
settle_on j 55
wait_for "doom xxx"
[ "$(count j)/$(beeps)" = 55/0 ] || fail "fitting paste: $(count j) j, $(beeps) beeps; expected 55, 0"
kill -TERM "$(cat "$work/pid")"
ended 143 "fitting paste"
echo "ok   a paste that fills the line exactly is taken whole, without a beep"

# ---- alpha, identical-to and superscript two: each time one comes, a beep and
# nothing in the line.
to_new_line
tm send-keys -l "aα"
wait_for "doom a"
beeped 1 || fail "typed alpha: $(beeps) beeps, expected 1"
tm send-keys -l "≡b"
wait_for "doom ab"
beeped 2 || fail "typed identical-to: $(beeps) beeps in all, expected 2"
tm set-buffer -- "c²d"
tm paste-buffer -p
wait_for "doom abcd"
beeped 3 || fail "pasted superscript two: $(beeps) beeps in all, expected 3"
tm send-keys Enter
wait_for "Hope you enjoyed"
[ "$(cat "$work/received" 2> /dev/null)" = "abcd" ] ||
    fail "alpha, identical-to, superscript two: RIDAZID received [$(cat "$work/received" 2> /dev/null)]"
ended 0 "alpha, identical-to, superscript two"
echo "ok   alpha, identical-to and superscript two, typed or pasted, beep and are left out"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
