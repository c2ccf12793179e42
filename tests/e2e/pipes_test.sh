#!/usr/bin/env bash
# The native corvane through pipes: bytes in on standard input, the exact bytes
# on standard output, the exit status, and what the command interpreter got.
set -uo pipefail
# Bytes as they are, for the tools here and for the program (in the C locale
# every byte crosses unchanged).
export LC_ALL=C

corvane=${1:?usage: pipes_test.sh PATH-TO-CORVANE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in interpreter for COMSPEC: records its argument count, its two
# arguments and what is left on its standard input, and says that it ran.
cat > "$work/interpreter" <<'EOF'
#!/bin/sh
rest=$(cat)
printf '%s|%s|%s|%s' "$#" "$1" "$2" "$rest" > "$RECORD"
printf '[ran]\n'
EOF
# RIDAZID on PATH, for the default interpreter (the host's shell).
mkdir "$work/bin"
cat > "$work/bin/RIDAZID" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" > "$RECORD"
EOF
chmod +x "$work/interpreter" "$work/bin/RIDAZID"

# ---- What the dialogue writes to redirected output, piece by piece: the
# parts every machine shares, then those of this one.
source "$(dirname "${BASH_SOURCE[0]}")/../dialogue_texts.sh"
ran=$'[ran]\n'
report io_error 'Device I/O error'
w125=$(printf 'w%.0s' {1..125})
W125=${w125^^}
e_acute=$'\xc3\xa9'   # letters a to z become capitals, bytes from 80h up stay
typed_high=$e_acute$'t\xe9'
intro intro_high "-FILE CAF$e_acute"
intro intro_help '--HELP'
intro intro_help_x '--HELP -X'
intro intro_dashes '-- --VERSION -WARP'
banners banners_high "-FILE CAF$e_acute"

show() { cat -A "$1" | sed 's/^/    /'; }

# check NAME STATUS STDIN EXPECTED RECEIVED ENVIRONMENT [ARGUMENTS...]
#   STDIN: the bytes typed, or <PATH for a file. EXPECTED: the exact bytes of
#   standard output, SSSS:OOOO standing for a failure location (kept in
#   address[NAME]). RECEIVED: what the interpreter recorded, "-" for nothing.
#   ENVIRONMENT: NAME=value entries separated by ";", on top of the base.
declare -A address
check() {
    local name=$1 want_status=$2 input=$3 expected=$4 received=$5 environment=$6
    shift 6
    local -a env_args=(env -u NO87 -u COMSPEC "RECORD=$work/record" "PATH=$PATH")
    local entry
    IFS=';' read -r -a entries <<< "$environment"
    for entry in "${entries[@]}"; do [ -n "$entry" ] && env_args+=("$entry"); done
    rm -f "$work/record"
    if [[ $input == '<'* ]]; then
        "${env_args[@]}" timeout 20 "$corvane" "$@" < "${input#<}" > "$work/out" 2> "$work/err"
    else
        printf '%s' "$input" | "${env_args[@]}" timeout 20 "$corvane" "$@" > "$work/out" 2> "$work/err"
    fi
    # Corvane's status: a printf that finds the pipe closed by a program that
    # reads nothing (--version) dies of SIGPIPE, which pipefail would report.
    local status=${PIPESTATUS[-1]}
    local found
    found=$(grep -ao 'at address [0-9A-F]\{4\}:[0-9A-F]\{4\}' "$work/out" | head -n 1)
    address[$name]=${found#at address }
    sed 's/at address [0-9A-F]\{4\}:[0-9A-F]\{4\}/at address SSSS:OOOO/' "$work/out" > "$work/got"
    printf '%s' "$expected" > "$work/want"
    local ok=1
    if [ "$status" != "$want_status" ]; then
        echo "FAIL $name: exit status $status, expected $want_status"
        ok=0
    fi
    if ! cmp -s "$work/want" "$work/got"; then
        echo "FAIL $name: standard output differs (expected, then got; ^M is 0Dh, \$ a line end):"
        diff <(show "$work/want") <(show "$work/got") | sed 's/^/  /'
        ok=0
    fi
    local record=-
    [ -e "$work/record" ] && record=$(cat "$work/record")
    if [ "$record" != "$received" ]; then
        echo "FAIL $name: the interpreter received [$record], expected [$received]"
        ok=0
    fi
    if [ -s "$work/err" ]; then
        echo "FAIL $name: wrote to standard error:"
        sed 's/^/    /' "$work/err"
        ok=0
    fi
    [ $ok = 1 ] && echo "ok   $name" || failures=$((failures + 1))
}

interpreter="COMSPEC=$work/interpreter"

# name                         status stdin / expected stdout / received / environment / arguments
check "new command line"       0 $'yy-warp 1\r' \
    "$intro_x$modify$banners_x-warp 1$typed_end$ran$farewell" \
    "2|/C|RIDAZID -warp 1|" "$interpreter" -opt x
check "unchanged, stdin left"  0 "yn for the game" \
    "$intro_x$modify$nl$nl$ran$farewell" \
    "2|/C|RIDAZID -OPT X| for the game" "$interpreter" -opt x
check "no"                     0 n "$intro_x$nl" - "$interpreter" -opt x
check "other keys swallowed"   0 $'x\r\033 1N' "$intro_empty$nl" - "$interpreter"
check "empty input"            0 "" "$intro_x" - "$interpreter" -opt x
check "input from /dev/null"   0 "</dev/null" "$intro_x" - "$interpreter" -opt x
check "input ends at question 2" 0 y "$intro_x$modify" - "$interpreter" -opt x
check "115 characters"         0 "yy$l115"$'\r' \
    "$intro_empty$modify$banners_empty$l115$typed_end$ran$farewell" \
    "2|/C|RIDAZID $l115|" "$interpreter"
check "116 characters"         5 "yy$l116"$'\r' \
    "$intro_empty$modify$banners_empty$l116$typed_end$illegal" - "$interpreter"
check "116 characters again"   5 "yy$l116"$'\r' \
    "$intro_empty$modify$banners_empty$l116$typed_end$illegal" - "$interpreter"
check "input ends in the line" 62 "yy-warp" "$intro_empty$modify$banners_empty$past_end" - \
    "$interpreter"
check "break in the line"      1 $'yy-wa\003rp 1\r' "$intro_empty$modify$banners_empty*Break*" - \
    "$interpreter"
check "COMSPEC names no file"  5 yn "$intro_empty$modify$nl$nl$illegal" - \
    "COMSPEC=$work/missing"
check "NO87 value"             0 yn "87 off $nl$intro_empty$modify$nl$nl${ran}87 off $nl$farewell" \
    "2|/C|RIDAZID |" "$interpreter;NO87=  87 off "
check "NO87 blank"             0 yn "$intro_empty$modify$nl$nl$ran$farewell" \
    "2|/C|RIDAZID |" "$interpreter;NO87=   "
check "default interpreter"    0 yn "$intro_x$modify$nl$nl$farewell" $'-OPT\nX' \
    "PATH=$work/bin:$PATH" -opt x
check "COMMAND.COM elsewhere"  0 yn "$intro_x$modify$nl$nl$farewell" $'-OPT\nX' \
    "PATH=$work/bin:$PATH;COMSPEC=C:\\DOS\\command.com" -opt x
check "126-character tail"     0 n "Corvane v1.0${nl}(C) 2026 Corvane makers${nl}${nl}The Command line is as follows:${nl}doom ${nl}$W125${nl}${nl}Would you like to run DOOM?${nl}$nl" \
    - "$interpreter" "$w125"
check "bytes above 7Fh"        0 "yy$typed_high"$'\r' \
    "$intro_high$modify$banners_high$typed_high$typed_end$ran$farewell" \
    "2|/C|RIDAZID $typed_high|" "$interpreter" -file "caf$e_acute"
check "standard input fails"   57 "<$work" "$intro_empty$io_error" - "$interpreter"
# The program's own options, alone, answer at once; behind "--" they are the game's.
check "--version"              0 yn $'corvane 1.0\n' - "$interpreter" --version
check "-- --help"              0 n "$intro_help$nl" - "$interpreter" -- --help
check "-- -- --version -warp"  0 yn "$intro_dashes$modify$nl$nl$ran$farewell" \
    "2|/C|RIDAZID -- --VERSION -WARP|" "$interpreter" -- -- --version -warp
check "--help not alone"       0 n "$intro_help_x$nl" - "$interpreter" --help -x

# The failure location names the dialogue's call: the same on every run of the
# same program with the same environment. Its offset is the call's: the same
# for both failures of the hand-off, another one for the line input. (The
# segment is where DOS loaded the program, behind an environment of the size
# that this run has.)
long=${address[116 characters]}
if [ -z "$long" ] || [ "$long" != "${address[116 characters again]}" ] ||
    [ "${long#*:}" != "${address[COMSPEC names no file]#*:}" ] ||
    [ "${long#*:}" = "${address[input ends in the line]#*:}" ]; then
    echo "FAIL failure locations: 116 [$long], again [${address[116 characters again]}]," \
        "COMSPEC [${address[COMSPEC names no file]}], input [${address[input ends in the line]}]"
    failures=$((failures + 1))
else
    echo "ok   failure locations"
fi

# --help: the usage, whole, on standard output, even into a pipe read only in
# part; the answers typed are left alone.
printf 'yy' | timeout 20 "$corvane" --help > "$work/out" 2> "$work/err"
status=${PIPESTATUS[1]}
timeout 20 "$corvane" --help < /dev/null | head -n 1 > "$work/first"
piped=("${PIPESTATUS[@]}")
if [ "$status" = 0 ] && [ ! -s "$work/err" ] && grep -q '^Usage: corvane' "$work/out" &&
    grep -q 'man corvane$' "$work/out" && ! grep -q 'DOOM?' "$work/out" &&
    [ "${piped[0]}" = 0 ] && [ "$(cat "$work/first")" = "Usage: corvane [ARGUMENT]..." ]; then
    echo "ok   --help"
else
    echo "FAIL --help: status $status, in a pipe ${piped[*]}, standard output then error:"
    cat "$work/out" "$work/err"
    failures=$((failures + 1))
fi

# A usage that could not be written is no success.
timeout 20 "$corvane" --version > /dev/full 2> "$work/err"
status=$?
if [ $status = 1 ] && grep -q 'could not be written' "$work/err"; then
    echo "ok   --version into a full device"
else
    echo "FAIL --version into a full device: status $status, standard error:"
    cat "$work/err"
    failures=$((failures + 1))
fi

# A command line DOS could not carry is refused, not cut.
printf 'yn' | env COMSPEC="$work/interpreter" RECORD="$work/record" timeout 20 "$corvane" \
    "$w125" x > "$work/out" 2> "$work/err"
status=$?
if [ $status = 255 ] && [ ! -s "$work/out" ] && grep -q 126 "$work/err"; then
    echo "ok   127-character tail refused"
else
    echo "FAIL 127-character tail: status $status, stdout $(wc -c < "$work/out") bytes, stderr:"
    cat "$work/err"
    failures=$((failures + 1))
fi

# Standard output that fails: a full device, and a pipe whose reader has gone
# (a write error, not a kill by SIGPIPE). The program still ends.
mkfifo "$work/fifo"
# shellcheck disable=SC2094 # the fifo opened both ways so that opening it to write does not block
exec 3<> "$work/fifo" 4> "$work/fifo" 3<&-
for target in /dev/full fifo; do
    if [ $target = fifo ]; then
        printf 'n' | timeout 20 "$corvane" >&4 2> "$work/err"
    else
        printf 'n' | timeout 20 "$corvane" > $target 2> "$work/err"
    fi
    status=$?
    if [ $status = 25 ]; then
        echo "ok   standard output fails ($target)"
    else
        echo "FAIL standard output fails ($target): status $status, expected 25 (Device fault)"
        failures=$((failures + 1))
    fi
done
exec 4>&-

[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
