# Sourced by the benches that run programs in tmux panes (terminal_bench.sh,
# line_bench.sh, key_cost.sh): a work directory, removed at the end with the
# last server; RIDAZID on the panes' PATH ("$work/bin"); a private tmux
# server for each pane; the waits on the screen and on the recording. The
# sourcing script sets bench_name (part of the servers' names) first, and may
# set wait_tries (400 polls of 25 ms) and settle_pause (0.1 s) for slower
# programs.
command -v tmux > /dev/null || { echo "needs tmux"; exit 1; }
work=$(mktemp -d)
# Every pane gets a server of its own: a server just told to end may still
# take a new session before it goes, and take it along.
servers=0
socket="corvane-$bench_name-$$-0"
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
# Every server started is noted in "$work/servers" and ended with the bench.
trap 'while read -r server; do tmux -L "$server" kill-server 2> /dev/null; done < "$work/servers"
      rm -rf "$work"' EXIT
wait_tries=${wait_tries:-400}
settle_pause=${settle_pause:-0.1}

mkdir "$work/bin"
touch "$work/servers"
printf '#!/bin/sh\necho "the game runs with $*"\n' > "$work/bin/RIDAZID"
chmod +x "$work/bin/RIDAZID"
# The pane's program for start: it waits until the recording has begun
# ("$work/go"), clears the screen, runs the program with its process id in
# "$work/pid", marks its end with "$work/done" and stays, so that the screen
# can still be read.
cat > "$work/run" <<'SCRIPT'
#!/bin/bash
while [ ! -e "$WORK/go" ]; do sleep 0.02; done
clear
bash -c 'echo $$ > "$WORK/pid"; exec "$@"' run "$@"
touch "$WORK/done"
exec sleep 600
SCRIPT
chmod +x "$work/run"
# What the clear before the program writes, less from every recording.
clear_bytes=$(TERM=tmux-256color clear | wc -c)

# new_pane COLUMNS ROWS COMMAND...: a fresh server with one pane of that size
# running COMMAND (which may start with variables for its environment),
# without a status line.
new_pane() {
    local columns=$1 rows=$2
    shift 2
    tm kill-server 2> /dev/null
    servers=$((servers + 1))
    # A pane started inside a command substitution counts its servers in a
    # shell of its own, whose id keeps their names apart from the others'.
    socket="corvane-$bench_name-$$-$BASHPID-$servers"
    echo "$socket" >> "$work/servers"
    tm new-session -d -x "$columns" -y "$rows" env -i "PATH=$work/bin:/usr/bin:/bin" \
        TERM=tmux-256color LANG=C.UTF-8 "$@"
    tm set-option -g status off > /dev/null
}
# start PROGRAM ARGUMENTS...: a fresh pane of 80x25 (80 by pane_rows where
# that is set) running the program, its bytes recorded in "$work/bytes" and
# its process id in pid.
start() {
    rm -f "$work"/{go,done,pid,bytes}
    new_pane 80 "${pane_rows:-25}" "WORK=$work" "$work/run" "$@"
    tm pipe-pane -O "cat > '$work/bytes'"
    touch "$work/go"
    for _ in $(seq 200); do [ -s "$work/pid" ] && break; sleep 0.025; done
    pid=$(cat "$work/pid")
}
wait_for() {
    for _ in $(seq "$wait_tries"); do tm capture-pane -p | grep -qF -- "$1" && return 0; sleep 0.025; done
    echo "never saw: $1" >&2
}
# The program's end.
finish() { for _ in $(seq "$wait_tries"); do [ -e "$work/done" ] && break; sleep 0.025; done; }
# Bytes the program wrote: what the pane recorded less the clear before it.
bytes() { echo $(($(stat -c %s "$work/bytes") - clear_bytes)); }
# The bytes written so far, once the recording has stopped growing.
settled() {
    local last=-1 now=0
    for _ in $(seq 100); do
        now=$(stat -c %s "$work/bytes")
        [ "$now" = "$last" ] && break
        last=$now
        sleep "$settle_pause"
    done
    echo $((now - clear_bytes))
}
