# Running DOS programs in DOSBox without a display, for the DOS tests.
# Source this file; then:
#   dosbox_dir                      make a fresh C: directory, print its path
#   dosbox_run DIR COMMAND...       boot with DIR as C:, run the commands, exit
#   dosbox_run_on MACHINE DIR COMMAND...   the same on another emulated machine
# and dosbox_status for exit statuses; dos_records.sh has the readers of what
# the commands leave behind (RIDAZID's record, screen dumps). DOSBox always
# exits with status 0, so the tests look at the files that the commands leave
# in DIR. Each session ends within 60 seconds (DOSBOX_TIMEOUT), even when the
# program inside it hangs; DOSBOX_KEEP=1 keeps the directories for a look
# afterwards; DOSBOX_XMS=false takes DOSBox's XMS driver away. Keys left in
# the BIOS buffer keep DOSBox from ending: a session that types keys ends
# with KEYS.COM and no keys.

source "$(dirname "${BASH_SOURCE[0]}")/dos_records.sh"

if ! command -v dosbox >/dev/null 2>&1; then
    echo "dosbox is not installed: the DOS tests need it (Debian package dosbox)" >&2
    exit 1
fi

DOSBOX_TMP=$(mktemp -d)
[ -n "${DOSBOX_KEEP:-}" ] || trap 'rm -rf "$DOSBOX_TMP"' EXIT

dosbox_dir() {
    mktemp -d "$DOSBOX_TMP/c.XXXXXX"
}

dosbox_run_on() {
    local machine=$1 dir=$2
    shift 2
    local conf
    conf=$dir/../$(basename "$dir").conf
    {
        printf '[sdl]\nfullscreen=false\noutput=surface\n'
        printf '[dosbox]\nmachine=%s\nmemsize=16\n' "$machine"
        printf '[cpu]\ncore=auto\ncputype=auto\ncycles=max\n'
        printf '[dos]\nxms=%s\n' "${DOSBOX_XMS:-true}"
        printf '[mixer]\nnosound=true\n'
        printf '[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n'
        printf '[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n'
        printf '[joystick]\njoysticktype=none\n'
        printf '[autoexec]\n@ECHO OFF\nmount c "%s" >NUL\nc:\n' "$dir"
        local command
        for command in "$@"; do printf '%s\n' "$command"; done
        printf 'exit\n'
    } >"$conf"
    # A home of its own, so that sessions side by side do not share one.
    mkdir -p "$dir.home"
    HOME=$dir.home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout -k 5 "${DOSBOX_TIMEOUT:-60}" dosbox -conf "$conf" >"$dir/../$(basename "$dir").log" 2>&1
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

# RIDAZID.BAT in DIR: records the arguments it is called with in ARGS.TXT.
add_ridazid() {
    printf '@ECHO %%1 %%2 %%3 >ARGS.TXT\r\n' >"$1/RIDAZID.BAT"
}

# The functions every DOS machine gives the tests that run on more than one
# (dos_machine.sh picks the machine): DOSBox's C: is the test's directory, its
# shell Z:\COMMAND.COM. A session started runs in the background, so that
# another can run beside it.
dos_machine=dosbox dos_drive=C dos_shell='Z:\COMMAND.COM'
dos_dir() { dosbox_dir; }
dos_run() { dosbox_run "$@"; }
dos_status() { dosbox_status "$@"; }
declare -A dosbox_pids
dos_start() {
    dosbox_run "$@" &
    dosbox_pids[$1]=$!
}
dos_finish() {
    wait "${dosbox_pids[$1]}"
    local status=$?
    unset "dosbox_pids[$1]"
    return $status
}
# dos_put BUILD DIR TOOL...: CORVANE.COM and the test tools named into DIR.
dos_put() {
    local bin=$1 dir=$2 tool
    shift 2
    cp "$bin/CORVANE.COM" "$dir/"
    for tool in "$@"; do cp "$bin/tests/dos/$tool.COM" "$dir/"; done
}
# dos_redirected IN OUT ARGUMENTS: Corvane run with standard input and
# output redirected, in the order DOSBox's users write it.
dos_redirected() { printf 'CORVANE %s <%s >%s' "$3" "$1" "$2"; }
