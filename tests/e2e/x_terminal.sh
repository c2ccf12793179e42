# Sourced by the tests on real terminals (xterm_test.sh, kitty_test.sh):
# corvane in an xterm or a kitty window on a private Xvfb, keys typed as real
# key events (xdotool through XTEST, into the focused window), the screen read
# back with its colours as the PC's cells (screen_cells.py), and the
# terminal's own state, asked of the terminal, compared before and after
# every ending. The sourcing script sets `terminal` (xterm or kitty),
# `corvane` and `work` (an empty directory of its own) first; RIDAZID goes
# into "$work/bin", which is on the program's PATH.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
for tool in Xvfb xdotool python3 "$terminal"; do
    if ! command -v "$tool" > /dev/null; then
        # CI installs everything through ./test.sh; a gap there is a fault.
        [ "${CI:-}" = true ] && { echo "FAIL $tool is missing"; exit 1; }
        echo "skipped: no $tool"
        exit 77
    fi
done
mkdir -p "$work/bin"
xvfb=""
window_pid=""
trap 'end_window; [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null
      [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# A private X server on a display number it picks itself (-displayfd), so
# that other servers on this machine are never in the way.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

# The window's program: the terminal's state before (after the prelude), a
# prelude, corvane, its status and the state after; then it stays so that the
# screen can be read.
cat > "$work/run" <<'SCRIPT'
#!/bin/bash
# The terminal's state as it answers for it: the cursor's shape, the scroll
# region and the attributes (DECRQSS), the cursor shown, bracketed paste, the
# cursor keys' mode and autowrap (DECRQM), kitty's keyboard flags, closed by
# the device attributes (DA1), whose own answer is left out.
probe() {
    local saved answer=""
    saved=$(stty -g < /dev/tty)
    stty raw -echo min 0 time 20 < /dev/tty
    printf '\eP$q q\e\\\eP$qr\e\\\eP$qm\e\\\e[?25$p\e[?2004$p\e[?1$p\e[?7$p\e[?u\e[c' > /dev/tty
    IFS= read -r -d c answer < /dev/tty
    stty "$saved" < /dev/tty
    printf '%q\n' "${answer%$'\e['*}"
}
while [ ! -e "$WORK/go" ]; do sleep 0.02; done
tty > "$WORK/tty"
eval "$PRELUDE"
stty -g > "$WORK/before"
probe > "$WORK/state-before"
bash -c 'echo $$ > "$WORK/pid"; exec "$CORVANE" "$@"' corvane "$@"
status=$?
stty -g > "$WORK/after"
probe > "$WORK/state-after"
echo $status > "$WORK/status"
exec sleep 600
SCRIPT
chmod +x "$work/run"

end_window() {
    [ -z "$window_pid" ] || kill "$window_pid" 2> /dev/null
    [ -z "$window_pid" ] || wait "$window_pid" 2> /dev/null
    window_pid=""
}

# start COLUMNS ROWS PRELUDE ARGUMENTS...: a fresh window running corvane,
# with the entries of extra_env in its environment and the terminal's own
# TERM (and kitty's COLORTERM). The PATH is root's, without /usr/games and
# /usr/local.
extra_env=()
windows=0
start() {
    local columns=$1 rows=$2 prelude=$3
    shift 3
    end_window
    windows=$((windows + 1))
    rm -f "$work"/{before,after,state-before,state-after,status,pid,received,go,tty}
    local environment=(env -i "PATH=$work/bin:/usr/bin:/bin" "LANG=C.UTF-8" "WORK=$work"
        "CORVANE=$corvane" "PRELUDE=$prelude")
    if [ "$terminal" = xterm ]; then
        # F20, which no test types, prints the screen with its colours
        # (print-immediate) to a file named after printFileImmediate.
        xterm -geometry "${columns}x$rows" -fa "DejaVu Sans Mono" -fs 9 +sb \
            -xrm "XTerm*printFileImmediate: $work/print" -xrm 'XTerm*printModeImmediate: 2' \
            -xrm 'XTerm*printOptsImmediate: 1' \
            -xrm 'XTerm*VT100.translations: #override <Key>F20: print-immediate()' \
            -e "${environment[@]}" TERM=xterm "${extra_env[@]}" "$work/run" "$@" \
            2> "$work/terminal.log" &
    else
        kitty --config NONE -o allow_remote_control=yes --listen-on "unix:$work/kitty-$windows" \
            -o "initial_window_width=${columns}c" -o "initial_window_height=${rows}c" \
            -o remember_window_size=no -o window_padding_width=0 -o placement_strategy=top-left \
            "${environment[@]}" TERM=xterm-kitty COLORTERM=truecolor "${extra_env[@]}" \
            "$work/run" "$@" 2> "$work/terminal.log" &
    fi
    window_pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$window_pid" 2> /dev/null | head -n 1)
    [ -n "$window" ] || { fail "$terminal did not open a window: $(cat "$work/terminal.log")"; return 1; }
    xdotool windowfocus --sync "$window"
    touch "$work/go"
    for _ in $(seq 200); do [ -s "$work/tty" ] && break; sleep 0.05; done
    has_size "$columns" "$rows" || fail "$terminal: the window is not ${columns}x$rows: $(size)"
}

# The terminal's size as its program sees it: ROWS COLUMNS.
size() { stty -F "$(cat "$work/tty")" size 2> /dev/null; }
rows() { size | cut -d' ' -f1; }
has_size() {
    for _ in $(seq 100); do [ "$(size)" = "$2 $1" ] && return 0; sleep 0.05; done
    return 1
}

# The screen as the PC's cells (see screen_cells.py), kitty's with a last line
# for the cursor.
cells() {
    if [ "$terminal" = xterm ]; then
        rm -f "$work"/print*
        xdotool key F20
        local file="" size=-1
        # Until the file is there and has stopped growing: written whole.
        for _ in $(seq 200); do
            file=$(compgen -G "$work/print*" | head -n 1)
            if [ -n "$file" ] && [ -s "$file" ]; then
                [ "$(stat -c %s "$file")" = "$size" ] && break
                size=$(stat -c %s "$file")
            fi
            sleep 0.05
        done
        [ -n "$file" ] || return 0
        python3 "$here/screen_cells.py" --rows "$(rows)" < "$file"
    else
        kitty @ --to "unix:$work/kitty-$windows" get-text --ansi --add-cursor --add-wrap-markers |
            python3 "$here/screen_cells.py" --rows "$(rows)" --cursor
    fi
}
screen() { cells | grep -v '^cursor ' | sed 's/{[^}]*}//g'; }
row() { screen | sed -n "${1}p"; }

# keys KEY...: X key names (Home, ctrl+Left, F1, Return ...), as pressed;
# typed TEXT: the text's characters.
keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 -- "$1"; }

# resize COLUMNS ROWS: the window made that size, until its program sees it.
resize() {
    if [ "$terminal" = xterm ]; then
        xdotool windowsize --usehints "$window" "$1" "$2"
    else
        kitty @ --to "unix:$work/kitty-$windows" resize-os-window --unit cells \
            --width "$1" --height "$2"
    fi
    has_size "$1" "$2" || fail "$terminal: not resized to $1x$2: $(size)"
}

# wait_for TEXT: until the screen shows it and has stopped changing.
wait_for() {
    local text=$1 previous="" now
    for _ in $(seq 300); do
        now=$(screen)
        if [[ $now == *"$text"* && $now == "$previous" ]]; then return 0; fi
        previous=$now
        sleep 0.1
    done
    fail "$terminal: the screen never showed [$text]:"
    screen | sed 's/^/    /'
    return 1
}

# ended STATUS NAME: the program ended with it and left the terminal as found,
# as far as stty and the terminal's own answers tell.
ended() {
    local want=$1 name=$2
    for _ in $(seq 300); do [ -e "$work/state-after" ] && break; sleep 0.05; done
    for _ in $(seq 20); do [ -e "$work/status" ] && break; sleep 0.05; done
    if [ ! -e "$work/status" ]; then fail "$name: the program did not end"; return; fi
    [ "$(cat "$work/status")" = "$want" ] || fail "$name: exit status $(cat "$work/status"), expected $want"
    cmp -s "$work/before" "$work/after" || fail "$name: stty -g differs after the ending"
    [ "$(cat "$work/state-before")" = "$(cat "$work/state-after")" ] ||
        fail "$name: the terminal's state is $(cat "$work/state-after"), it was $(cat "$work/state-before")"
}

# expect_cells NAME ROW...: the screen's first rows are these, cell by cell.
expect_cells() {
    local name=$1 i=0
    shift
    local -a got
    mapfile -t got < <(cells)
    for want in "$@"; do
        [ "${got[$i]}" = "$want" ] || fail "$name: row $((i + 1)) is [${got[$i]}], expected [$want]"
        i=$((i + 1))
    done
}

expect_row() {
    local number=$1 want=$2 name=$3 got
    got=$(row "$number")
    [ "$got" = "$want" ] || fail "$name: row $number is [$got], expected [$want]"
}
