# Running DOS programs in DOSBox without a display, for the DOS tests.
# Source this file; then:
#   dosbox_dir                      make a fresh C: directory, print its path
#   dosbox_run DIR COMMAND...       boot with DIR as C:, run the commands, exit
#   dosbox_run_on MACHINE DIR COMMAND...   the same on another emulated machine
# and the helpers for what the commands leave behind (below): exit statuses,
# RIDAZID.BAT's record, screen dumps. DOSBox always exits with status 0, so
# the tests look at the files that the commands leave in DIR. Each session
# ends within 60 seconds (DOSBOX_TIMEOUT), even when the program inside it
# hangs; DOSBOX_KEEP=1 keeps the directories for a look afterwards. Keys left
# in the BIOS buffer keep DOSBox from ending: a session that types keys ends
# with KEYS.COM and no keys.

if ! command -v dosbox >/dev/null 2>&1; then
    echo "dosbox is not installed: the DOS tests need it (Debian package dosbox)" >&2
    exit 1
fi

# What a test found wrong: fail says it, failures counts it.
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# map_symbol MAP NAME: the address the linker map gives the symbol NAME.
map_symbol() { grep -E "^ +0x[0-9a-f]+ +$2 = " "$1" | awk '{ print $1 }' | head -n 1; }

DOSBOX_TMP=$(mktemp -d)
[ -n "${DOSBOX_KEEP:-}" ] || trap 'rm -rf "$DOSBOX_TMP"' EXIT

dosbox_dir() {
    mktemp -d "$DOSBOX_TMP/c.XXXXXX"
}

dosbox_run_on() {
    local machine=$1 dir=$2
    shift 2
    local conf=$dir/../$(basename "$dir").conf
    {
        printf '[sdl]\nfullscreen=false\noutput=surface\n'
        printf '[dosbox]\nmachine=%s\nmemsize=16\n' "$machine"
        printf '[cpu]\ncore=auto\ncputype=auto\ncycles=max\n'
        printf '[mixer]\nnosound=true\n'
        printf '[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n'
        printf '[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n'
        printf '[joystick]\njoysticktype=none\n'
        printf '[autoexec]\n@ECHO OFF\nmount c "%s" >NUL\nc:\n' "$dir"
        local command
        for command in "$@"; do printf '%s\n' "$command"; done
        printf 'exit\n'
    } >"$conf"
    HOME=$DOSBOX_TMP SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout -k 5 ${DOSBOX_TIMEOUT:-60} dosbox -conf "$conf" >"$dir/../$(basename "$dir").log" 2>&1
    local status=$?
    if [ $status -ge 124 ]; then
        echo "DOSBox did not finish: $*" >&2
        return 1
    fi
}

dosbox_run() {
    dosbox_run_on svga_s3 "$@"
}

# dosbox_status DIR FILE VALUE...: prints the command that writes the exit
# status of the command before it to FILE, told apart among the values given
# (ascending; others round down to one of them), through STATUS.BAT in DIR.
# DOSBox opens a redirection even where IF is false, so the status goes
# through a variable.
dosbox_status() {
    local dir=$1 file=$2 n
    shift 2
    {
        printf '@SET STATUS=0\r\n'
        for n in "$@"; do printf '@IF ERRORLEVEL %s SET STATUS=%s\r\n' "$n" "$n"; done
        printf '@ECHO %%STATUS%% >%%1\r\n'
    } >"$dir/STATUS.BAT"
    printf 'CALL STATUS.BAT %s' "$file"
}

# The text of row ROW (from 1) of a screen dump: 80 characters.
screen_row() {
    local dump=$1 row=$2
    dd if="$dump" bs=160 skip=$((row - 1)) count=1 status=none |
        od -An -v -tu1 | tr -s ' ' '\n' | sed -n '2~2p' | awk '{ printf "%c", $1 }'
}

# RIDAZID.BAT in DIR: records the arguments it is called with in ARGS.TXT.
add_ridazid() {
    printf '@ECHO %%1 %%2 %%3 >ARGS.TXT\r\n' >"$1/RIDAZID.BAT"
}

# What RIDAZID.BAT recorded in DIR (in FILE, ARGS.TXT unless given), without
# the line end and trailing blanks.
recorded_arguments() {
    tr -d '\r\n' <"$1/${2:-ARGS.TXT}" 2>/dev/null | sed 's/ *$//'
}

# The attributes of the first COUNT cells of row ROW of a screen dump, as two
# hexadecimal digits each ("0909...").
screen_attributes() {
    local dump=$1 row=$2 count=$3
    dd if="$dump" bs=160 skip=$((row - 1)) count=1 status=none |
        od -An -v -tx1 | tr -s ' ' '\n' | sed -n '3~2p' | head -n "$count" | tr -d '\n' |
        tr a-f A-F
}

# The cursor that a screen dump recorded: "row,column shape", row and column
# from 1, the shape as four hexadecimal digits (start and end scan lines).
screen_cursor() {
    od -An -tu1 -j $(($(stat -c %s "$1") - 4)) -N 4 "$1" | awk '{ printf "%d,%d %02X%02X", $2 + 1, $1 + 1, $4, $3 }'
}

# The memory control blocks that MCBWALK.COM wrote to FILE, one line each:
# segment and owner (four hexadecimal digits), size in paragraphs, type (M or
# Z) and the name in the block, if any.
mcb_blocks() {
    od -An -v -tu1 -w18 -j2 "$1" | awk '{
        printf "%04X %04X %d %c ", $1 + 256 * $2, $4 + 256 * $5, $6 + 256 * $7, $3
        for (i = 11; i <= 18; i++) { if ($i < 32 || $i > 126) break; printf "%c", $i }
        print "" }'
}

# The size in paragraphs of the block that the program named NAME holds (the
# one its PSP starts) in MCBWALK.COM's FILE; empty when there is none. For
# MCBWALK itself: the largest block DOS had to give.
program_block() {
    mcb_blocks "$1" | awk -v name="$2" '
        function number(hex,   n, i) {
            n = 0
            for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789ABCDEF", substr(hex, i, 1)) - 1
            return n
        }
        $5 == name && number($2) == number($1) + 1 { print $3; exit }'
}
