#!/usr/bin/env bash
# The real game, end to end: corvane in a tmux pane hands a new command line
# to the README's example RIDAZID, which starts chocolate-doom with Freedoom
# under a private Xvfb. The game's start-up log shows the map and skill it
# took; the game is ended by its process id, and the farewell must follow the
# game's last line, with the terminal as it was found.
set -uo pipefail

corvane=${1:?usage: game_test.sh PATH-TO-CORVANE}
here=$(cd "$(dirname "$0")" && pwd)
game=/usr/games/chocolate-doom
wad=/usr/share/games/doom/freedoom2.wad
for tool in tmux Xvfb "$game" "$wad"; do
    if ! command -v "$tool" > /dev/null && [ ! -e "$tool" ]; then
        # CI installs everything through ./test.sh; a gap there is a fault.
        [ "${CI:-}" = true ] && { echo "FAIL $tool is missing"; exit 1; }
        echo "skipped: no $tool"
        exit 77
    fi
done
work=$(mktemp -d)
xvfb=""
# shellcheck source=tmux_pane.sh
. "$here/tmux_pane.sh"
trap 'tm kill-server 2> /dev/null; [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null
      [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# A private X server on a display number it picks itself (-displayfd), so
# that other servers on this machine are never in the way.
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

# The README's example exactly as written there, behind a RIDAZID that notes
# its process id (the example execs the game, so it is the game's) and adds
# what runs the game without sound and in a window.
sed -n '/^An example `RIDAZID`/,/^```$/p' "$here/../../README.md" | sed '1,/^```sh$/d; $d' > "$work/example"
chmod +x "$work/example"
grep -q "^exec chocolate-doom " "$work/example" || { echo "FAIL the README's example not found"; exit 1; }
cat > "$work/bin/RIDAZID" <<'SCRIPT'
#!/bin/sh
echo $$ > "$WORK/game"
exec "$WORK/example" "$@" -nosound -nomusic -window
SCRIPT
chmod +x "$work/bin/RIDAZID"
extra_env=("DISPLAY=:$(cat "$work/display")" "HOME=$work")

# play COLUMNS ROWS PRELUDE: the whole run in a pane of that size after the
# prelude, started with one command line and given another.
play() {
    local name="$1x$2" before=$failures
    rm -f "$work/game"
    start "$1" "$2" "$3" -warp 1 -skill 4
    wait_for "Would you like to run DOOM?" || return
    tm send-keys y
    wait_for "Would you like to modify" || return
    tm send-keys y
    wait_for "New command line" || return
    tm send-keys -- "-warp 3 -skill 2" Enter
    # The game's log names the skill counted from 0 and the map it starts on;
    # its last line comes before the level is drawn.
    wait_for "ST_Init: Init status bar." || return
    screen > "$work/playing"
    grep -q "^startskill 1  deathmatch: 0  startmap: 3  startepisode: 1$" "$work/playing" ||
        fail "$name: the game did not start on map 3 at skill 2:$(sed 's/^/    /' "$work/playing")"
    local pid last
    pid=$(cat "$work/game" 2> /dev/null)
    [ "$(cat "/proc/${pid:-0}/comm" 2> /dev/null)" = chocolate-doom ] ||
        { fail "$name: the noted process [$pid] is not the running game"; return; }
    last=$(grep -v '^$' "$work/playing" | tail -n 1)
    [ "$last" = "ST_Init: Init status bar." ] || fail "$name: the game wrote more than its start-up log: [$last]"
    kill -TERM "$pid" || { fail "$name: the game ended before it was ended"; return; }
    wait_for "Hope you enjoyed that game of doom! :)" || return
    screen > "$work/after-game"
    # The rows from the game's last line to the farewell: the interpreter may
    # note the signal that ended the game (dash writes "Terminated"), nothing
    # else comes between.
    local farewell="Hope you enjoyed that game of doom! :)" rows
    rows=$(awk -v last="$last" -v farewell="$farewell" \
        '$0 == last { rows = "" } { rows = rows $0 "|" } $0 == farewell { print rows; exit }' "$work/after-game")
    [ "$rows" = "$last|$farewell|" ] || [ "$rows" = "$last|Terminated|$farewell|" ] ||
        fail "$name: the farewell is not on the row after the game's last line:$(sed 's/^/    /' "$work/after-game")"
    ended 0 "$name"
    [ $failures -eq "$before" ] &&
        echo "ok   $name: the game started on the new command line's map and skill; the farewell after it"
}

play 80 25 "clear"
# Taller than the PC's screen, with the shell's text above: the game's log
# scrolls the dialogue off the top, and the farewell still follows it.
play 120 40 'clear; for i in $(seq 5); do echo "shell $i"; done'

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
