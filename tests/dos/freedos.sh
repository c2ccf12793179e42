# Running DOS programs on a real DOS kernel, FreeDOS booted from a floppy in
# QEMU without a display, for the DOS tests. Source this file; then:
#   freedos_dir                     make a fresh directory for drive A:, print its path
#   freedos_run DIR COMMAND...      boot a fresh copy of the floppy with the files
#                                   of DIR on it, run the commands from its
#                                   AUTOEXEC.BAT, end QEMU, and copy every file
#                                   of A: back into DIR
#   freedos_start DIR COMMAND...    the same, left running, with
#   freedos_monitor DIR COMMAND...  commands for its QEMU monitor (file names
#                                   in them relative to the directory above DIR),
#   freedos_wait_for DIR TEXT       a wait until TEXT shows on its screen, and
#   freedos_finish DIR              its end and the files copied back
#   freedos_status DIR FILE VALUE...   the command that writes an exit status
# FREEDOS_QEMU (an array) adds QEMU options, such as a second floppy. The
# floppy comes from CORVANE_FREEDOS_IMAGE, else
# ../shared/freedos/freedos-boot-1440k.img beside the project; without one
# the test says so and is skipped (status 77), but with CI=true it fails.
# Each boot ends within 60 seconds (FREEDOS_TIMEOUT); the batch file ends
# with POWEROFF.COM, which ends QEMU through its isa-debug-exit device.
# FREEDOS_KEEP=1 keeps the directories for a look afterwards.

source "$(dirname "${BASH_SOURCE[0]}")/dos_records.sh"

freedos_project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
FREEDOS_IMAGE=${CORVANE_FREEDOS_IMAGE:-$freedos_project/../shared/freedos/freedos-boot-1440k.img}
if [ ! -f "$FREEDOS_IMAGE" ]; then
    if [ "${CI:-}" = true ]; then
        echo "FAIL no FreeDOS floppy at $FREEDOS_IMAGE (set CORVANE_FREEDOS_IMAGE)" >&2
        exit 1
    fi
    echo "skipped: no FreeDOS floppy at $FREEDOS_IMAGE (set CORVANE_FREEDOS_IMAGE)"
    exit 77
fi
for freedos_tool in qemu-system-i386 mcopy python3; do
    if ! command -v $freedos_tool >/dev/null 2>&1; then
        echo "$freedos_tool is not installed: the FreeDOS tests need it" \
            "(Debian packages qemu-system-x86, mtools, python3)" >&2
        exit 1
    fi
done

FREEDOS_TMP=$(mktemp -d)
FREEDOS_QEMU=()
declare -A freedos_pids
# Only the QEMU runs this script started are ended, by their process ids.
freedos_clean_up() {
    local pid
    for pid in "${freedos_pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${FREEDOS_KEEP:-}" ] || rm -rf "$FREEDOS_TMP"
}
trap freedos_clean_up EXIT

freedos_dir() {
    mktemp -d "$FREEDOS_TMP/a.XXXXXX"
}

# The fresh copy of the floppy for DIR; beside it DIR.mon is the socket of
# QEMU's monitor and DIR.log its log.
freedos_disk() { printf '%s.img' "$1"; }

freedos_start() {
    local dir=$1
    shift
    local disk
    disk=$(freedos_disk "$dir")
    {
        printf '@ECHO OFF\r\n'
        local command
        for command in "$@"; do printf '%s\r\n' "$command"; done
        printf 'POWEROFF\r\n'
    } >"$dir/AUTOEXEC.BAT"
    cp "$FREEDOS_IMAGE" "$disk"
    chmod u+w "$disk"
    (cd "$dir" && mcopy -o -i "$disk" ./* ::/) || { echo "mcopy failed for $dir" >&2; return 1; }
    rm -f "$dir.mon"
    # The monitor reads a file name with a slash in front as a division, so
    # QEMU runs in the directory above DIR and is given names relative to it.
    (cd "$FREEDOS_TMP" && exec timeout -k 5 "${FREEDOS_TIMEOUT:-60}" qemu-system-i386 \
        -display none -m 16 -nic none \
        -drive "file=$disk,format=raw,if=floppy,index=0" -boot a \
        -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
        -monitor "unix:$dir.mon,server=on,wait=off" "${FREEDOS_QEMU[@]}" \
        >"$dir.log" 2>&1) &
    freedos_pids[$dir]=$!
}

# Each COMMAND (a monitor command, or "sleep SECONDS") in turn.
freedos_monitor() {
    local dir=$1
    shift
    local wait
    for wait in $(seq 50); do [ -S "$dir.mon" ] && break; sleep 0.1; done
    python3 - "$dir.mon" "$@" <<'EOF'
import socket, sys, time
monitor = socket.socket(socket.AF_UNIX)
monitor.connect(sys.argv[1])
monitor.settimeout(5)

def prompt():
    text = b""
    while not text.endswith(b"(qemu) "):
        part = monitor.recv(4096)
        if not part:
            break
        text += part

prompt()
for command in sys.argv[2:]:
    if command.startswith("sleep "):
        time.sleep(float(command.split()[1]))
        continue
    monitor.sendall(command.encode() + b"\n")
    prompt()
EOF
}

# Waits (up to 30 seconds) until a row of the text screen starts with TEXT;
# the screen is left in DIR.screen, as SCRDUMP.COM writes it but the cursor.
freedos_wait_for() {
    local dir=$1 text=$2 try row
    for try in $(seq 150); do
        rm -f "$dir.screen"
        freedos_monitor "$dir" "pmemsave 0xb8000 4000 $(basename "$dir").screen" 2>/dev/null
        if [ -s "$dir.screen" ]; then
            for row in $(seq 25); do
                [ "$(screen_row "$dir.screen" "$row" | cut -c 1-${#text})" = "$text" ] && return 0
            done
        fi
        sleep 0.2
    done
    return 1
}

# The status of the QEMU run: 0 when POWEROFF.COM ended it.
freedos_finish() {
    local dir=$1
    wait "${freedos_pids[$dir]}"
    local status=$?
    unset "freedos_pids[$dir]"
    (cd "$dir" && mcopy -n -o -i "$(freedos_disk "$dir")" '::/*' .) 2>/dev/null
    # isa-debug-exit makes QEMU's status (value << 1) | 1: POWEROFF writes 0.
    if [ $status != 1 ]; then
        echo "FreeDOS did not finish (QEMU status $status): $(tail -n 3 "$dir.log")" >&2
        return 1
    fi
}

freedos_run() {
    freedos_start "$@" && freedos_finish "$1"
}

# freedos_status DIR FILE VALUE...: prints the command that writes the exit
# status of the command before it to FILE, told apart among the values given
# (ascending; others round down to one of them), through a batch file in DIR
# named after the values. FreeCOM creates a redirection's file even where IF
# is false, so the status goes through a ladder of GOTOs.
freedos_status() {
    local dir=$1 file=$2 n i
    shift 2
    local -a values=(0 "$@")
    local batch
    batch=S$(printf '%s ' "$@" | cksum | cut -c 1-6).BAT
    {
        for ((i = ${#values[@]} - 1; i > 0; i--)); do
            printf '@IF ERRORLEVEL %s GOTO S%s\r\n' "${values[i]}" "${values[i]}"
        done
        for ((i = 0; i < ${#values[@]}; i++)); do
            n=${values[i]}
            printf ':S%s\r\n@ECHO %s >%%1\r\n@GOTO END\r\n' "$n" "$n"
        done
        printf ':END\r\n'
    } >"$dir/$batch"
    printf 'CALL %s %s' "$batch" "$file"
}

# The functions every DOS machine gives the tests that run on more than one
# (dos_machine.sh picks the machine): the files go onto A:, where FreeCOM is
# A:\COMMAND.COM, and every boot ends with POWEROFF.COM.
dos_machine=freedos dos_drive=A dos_shell='A:\COMMAND.COM'
dos_dir() { freedos_dir; }
dos_run() { freedos_run "$@"; }
dos_start() { freedos_start "$@"; }
dos_finish() { freedos_finish "$@"; }
dos_status() { freedos_status "$@"; }
# dos_put BUILD DIR TOOL...: CORVANE.COM, POWEROFF.COM and the test tools
# named into DIR.
dos_put() {
    local bin=$1 dir=$2 tool
    shift 2
    cp "$bin/CORVANE.COM" "$bin/tests/dos/POWEROFF.COM" "$dir/"
    for tool in "$@"; do cp "$bin/tests/dos/$tool.COM" "$dir/"; done
}
# dos_redirected IN OUT ARGUMENTS: Corvane run with standard input and
# output redirected, the redirections first: FreeCOM keeps the blanks in front
# of them in the tail.
dos_redirected() { printf '<%s >%s CORVANE %s' "$1" "$2" "$3"; }
