#!/usr/bin/env bash
# Signals at every wait of the native corvane with standard input and output
# on pipes: the first question, the line input and the hand-off. SIGTERM and
# SIGHUP end it at once with the signal's status; SIGINT (there is no keyboard
# for Ctrl+Break here) ends it at a wait, and during the hand-off goes to the
# command alone, after which the program ends as usual.
set -uo pipefail
export LC_ALL=C

corvane=${1:?usage: stress_signals_test.sh PATH-TO-CORVANE}
work=$(mktemp -d)
trap 'exec 5>&- 2> /dev/null; rm -rf "$work"' EXIT
failures=0

# The interpreter notes that it started, then takes its time.
cat > "$work/interpreter" <<'EOF2'
#!/bin/sh
echo started >> "$RECORD"
sleep 2
EOF2
chmod +x "$work/interpreter"

# signal_at NAME SIGNAL TYPED WANT_STATUS WANT_STARTED: the keys typed before
# the signal come through a pipe that stays open, so the program waits.
signal_at() {
    local name=$1 signal=$2 typed=$3 want_status=$4 want_started=$5
    rm -f "$work/record" "$work/fifo"
    mkfifo "$work/fifo"
    exec 5<> "$work/fifo"
    printf '%s' "$typed" >&5
    # With job control on, the program does not start with SIGINT ignored, as
    # background commands of a script otherwise do.
    set -m
    RECORD="$work/record" COMSPEC="$work/interpreter" "$corvane" -opt \
        <&5 > "$work/out" 2> "$work/err" &
    local pid=$!
    set +m
    sleep 0.5
    kill -"$signal" "$pid"
    # A program that has not ended after 10 seconds is stopped: status 137.
    local tenths
    for tenths in {1..100}; do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    local status=$?
    exec 5>&-
    local started=no
    [ -s "$work/record" ] && started=yes
    if [ "$status" = "$want_status" ] && [ "$started" = "$want_started" ] && [ ! -s "$work/err" ]; then
        echo "ok   $name"
    else
        echo "FAIL $name: status $status (expected $want_status), interpreter started: $started" \
            "(expected $want_started), standard error: $(cat "$work/err")"
        failures=$((failures + 1))
    fi
}

# name                              signal typed   status started
signal_at "SIGTERM at the question"  TERM   ""      143    no
signal_at "SIGHUP at the question"   HUP    ""      129    no
signal_at "SIGINT at the question"   INT    ""      130    no
signal_at "SIGTERM in the line"      TERM   "yy-w"  143    no
signal_at "SIGHUP in the line"       HUP    "yy-w"  129    no
signal_at "SIGINT in the line"       INT    "yy-w"  130    no
signal_at "SIGTERM at the hand-off"  TERM   "yn"    143    yes
signal_at "SIGHUP at the hand-off"   HUP    "yn"    129    yes
signal_at "SIGINT at the hand-off"   INT    "yn"    0      yes

[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
