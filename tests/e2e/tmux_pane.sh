# Sourced by the tmux tests: corvane in a tmux pane on a private server, keys
# sent as the terminal sends them, the screen read back, and the terminal's
# state compared before and after the ending. The sourcing script sets
# `corvane` and `work` (an empty directory of its own) first; RIDAZID goes
# into "$work/bin", which is on the pane's PATH.

# Every pane gets a server of its own: a server just told to end may still
# take a new session before it goes, and take it along.
servers=0
socket="corvane-test-$$-0"
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
mkdir -p "$work/bin"

# The pane's program: the terminal's state before, a prelude, corvane, its
# status and the state after; then it stays so that the screen can be read.
cat > "$work/run" <<'SCRIPT'
#!/bin/bash
while [ ! -e "$WORK/go" ]; do sleep 0.02; done
stty -g > "$WORK/before"
eval "$PRELUDE"
bash -c 'echo $$ > "$WORK/pid"; exec "$CORVANE" "$@"' corvane "$@"
status=$?
stty -g > "$WORK/after"
echo $status > "$WORK/status"
exec sleep 600
SCRIPT
chmod +x "$work/run"

# start COLUMNS ROWS PRELUDE ARGUMENTS...: a fresh pane running corvane, with
# the entries of extra_env in its environment. The pane's PATH is root's,
# without /usr/games and /usr/local.
extra_env=()
start() {
    local columns=$1 rows=$2 prelude=$3
    shift 3
    tm kill-server 2> /dev/null
    servers=$((servers + 1))
    socket="corvane-test-$$-$servers"
    rm -f "$work"/{before,after,status,pid,received,go,bytes}
    tm new-session -d -x "$columns" -y "$rows" \
        env -i "PATH=$work/bin:/usr/bin:/bin" "TERM=tmux-256color" "LANG=C.UTF-8" \
        "WORK=$work" "CORVANE=$corvane" "PRELUDE=$prelude" "${extra_env[@]}" "$work/run" "$@"
    tm set-option -g status off > /dev/null
    # The raw bytes the pane's programs write, for what the screen cannot show.
    tm pipe-pane -O "cat > '$work/bytes'"
    touch "$work/go"
}

screen() { tm capture-pane -p "$@"; }
row() { screen | sed -n "${1}p"; }

# wait_for TEXT: until the screen shows it and has stopped changing.
wait_for() {
    local text=$1 previous="" now
    for _ in $(seq 600); do
        now=$(screen)
        if [[ $now == *"$text"* && $now == "$previous" ]]; then return 0; fi
        previous=$now
        sleep 0.05
    done
    fail "the screen never showed [$text]:"
    screen | sed 's/^/    /'
    return 1
}

# ended STATUS NAME: the program ended with it and left the terminal as found.
ended() {
    local want=$1 name=$2
    for _ in $(seq 600); do [ -e "$work/status" ] && break; sleep 0.05; done
    if [ ! -e "$work/status" ]; then fail "$name: the program did not end"; return; fi
    [ "$(cat "$work/status")" = "$want" ] || fail "$name: exit status $(cat "$work/status"), expected $want"
    cmp -s "$work/before" "$work/after" || fail "$name: stty -g differs after the ending"
    local state
    state=$(tm display -p '#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower} #{pane_height}')
    read -r visible upper lower height <<< "$state"
    [ "$visible" = 1 ] || fail "$name: the cursor is hidden after the ending"
    [ "$upper" = 0 ] && [ "$lower" = $((height - 1)) ] || fail "$name: a scroll region is left ($upper-$lower)"
}

expect_row() {
    local number=$1 want=$2 name=$3 got
    got=$(row "$number")
    [ "$got" = "$want" ] || fail "$name: row $number is [$got], expected [$want]"
}
