#!/bin/bash
# CORVANE.COM on FreeDOS with redirected standard input and output: the exact
# bytes written (the same as in DOSBox), the exit status, the tail that the
# interpreter receives and the one FreeCOM hands on to RIDAZID.
# Usage: freedos_dialogue_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/freedos.sh"
source "$(dirname "$0")/dialogue_texts.sh"
bin=$1

# One boot runs every case; case N reads IN<N>.TXT and leaves OUT<N>.TXT,
# ST<N>.TXT (exit status) and, when the command ran, T<N>.BIN: the PSP that
# RIDAZID.COM (TAILDUMP.COM under that name) or, as the interpreter,
# TAILDUMP.COM was started with. The redirections come first: FreeCOM keeps
# the blanks in front of them in the tail.
dir=$(freedos_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/TAILDUMP.COM" "$bin/tests/dos/POWEROFF.COM" "$dir/"
cp "$bin/tests/dos/TAILDUMP.COM" "$dir/RIDAZID.COM"
taildump='SET COMSPEC=A:\TAILDUMP.COM'

names=() statuses=() expected=() received=() commands=()

# add NAME STATUS STDIN EXPECTED RECEIVED SETUP ARGUMENTS
#   EXPECTED: the bytes of standard output, SSSS:OOOO for a failure location;
#   RECEIVED: the tail RIDAZID got or, with TAILDUMP.COM as the interpreter,
#   its record (count|text|first FCB|second FCB), "-" when nothing ran;
#   SETUP: a SET command run before the program and undone after it.
add() {
    local n=${#names[@]}
    names+=("$1") statuses+=("$2") expected+=("$4") received+=("$5")
    printf '%s' "$3" >"$dir/IN$n.TXT"
    local setup=$6
    if [ -n "$setup" ]; then commands+=("$setup"); fi
    commands+=("<IN$n.TXT >OUT$n.TXT CORVANE $7")
    commands+=("$(freedos_status "$dir" "ST$n.TXT" 1 5 7 25 57 62 70 255)")
    case $setup in
        "SET COMSPEC="*) commands+=('SET COMSPEC=A:\COMMAND.COM') ;;
        "SET "*) commands+=("${setup%%=*}=") ;;
    esac
    commands+=("IF EXIST TAIL.BIN REN TAIL.BIN T$n.BIN")
}

# name                      status stdin / expected stdout / received / setup / arguments
add "new command line"       0 $'yy-warp 1\r' \
    "$intro_x$modify$banners_x-warp 1$typed_end$farewell" " -warp 1" "" "-opt x"
add "unchanged"              0 "yn" "$intro_x$modify$nl$nl$farewell" " -OPT X" "" "-opt x"
add "no"                     0 n "$intro_x$nl" - "" "-opt x"
add "other keys swallowed"   0 $'x\r\033 1N' "$intro_empty$nl" - "" ""
add "empty input"            0 "" "$intro_x" - "" "-opt x"
add "handed over"            0 $'yy-warp 1\r' \
    "$intro_x$modify$banners_x-warp 1$typed_end$farewell" "18|/C RIDAZID -warp 1|-WARP|1" \
    "$taildump" "-opt x"
# (DOS's file name parse leaves the rest of a name longer than 8 characters
# for the next parse.)
add "115 characters"         0 "yy$l115"$'\r' \
    "$intro_empty$modify$banners_empty$l115$typed_end$farewell" \
    "126|/C RIDAZID $l115|WWWWWWWW|WWWWWWWW" \
    "$taildump" ""
add "115 characters through FreeCOM" 0 "yy$l115"$'\r' \
    "$intro_empty$modify$banners_empty$l115$typed_end$farewell" " $l115" "" ""
add "116 characters"         5 "yy$l116"$'\r' \
    "$intro_empty$modify$banners_empty$l116$typed_end$illegal" - "" ""
add "input ends in the line" 62 "yy-warp" "$intro_empty$modify$banners_empty$past_end" - "" ""
add "break in the line"      1 $'yy-wa\003rp 1\r' "$intro_empty$modify$banners_empty*Break*" - "" ""
add "COMSPEC names no file"  5 yn "$intro_empty$modify$nl$nl$illegal" - \
    'SET COMSPEC=A:\MISSING.COM' ""
# (FreeCOM's SET drops the leading blanks of a value.)
add "NO87 value"             0 yn "87 off$nl$intro_empty$modify$nl${nl}87 off$nl$farewell" " " \
    'SET NO87=  87 off' ""

freedos_run "$dir" "${commands[@]}" || fail "the boot"

show() { cat -A | sed 's/^/    /'; }
declare -A address
for n in "${!names[@]}"; do
    name=${names[$n]}
    ok=1
    out=$dir/OUT$n.TXT
    status=$(tr -d '\r\n ' 2>/dev/null <"$dir/ST$n.TXT")
    if [ "$status" != "${statuses[$n]}" ]; then
        echo "FAIL $name: exit status [$status], expected ${statuses[$n]}"
        ok=0
    fi
    found=$(grep -ao 'at address [0-9A-F]\{4\}:[0-9A-F]\{4\}' "$out" 2>/dev/null | head -n 1)
    address[$name]=${found#at address }
    got=$(sed 's/at address [0-9A-F]\{4\}:[0-9A-F]\{4\}/at address SSSS:OOOO/' "$out" 2>/dev/null; echo .)
    if [ "${got%.}" != "${expected[$n]}" ]; then
        echo "FAIL $name: standard output differs (expected, then got; ^M is 0Dh, \$ a line end):"
        diff <(printf '%s' "${expected[$n]}" | show) <(printf '%s' "${got%.}" | show) | sed 's/^/  /'
        ok=0
    fi
    record=$(tail_record "$dir/T$n.BIN")
    # RIDAZID itself: its tail's text, which must fill the count exactly.
    case ${received[$n]} in
        [0-9]*) ;;
        *) [ "$record" = - ] || { IFS='|' read -r count text _ <<<"$record"
               [ "$count" = "${#text}" ] && record=$text || record="$count|$text"; } ;;
    esac
    if [ "$record" != "${received[$n]}" ]; then
        echo "FAIL $name: the command received [$record], expected [${received[$n]}]"
        ok=0
    fi
    [ $ok = 1 ] && echo "ok   $name" || failures=$((failures + 1))
done

# Both failures of the hand-off name the same call of the dialogue; the line
# input's failure names another.
long=${address[116 characters]}
if [ -z "$long" ] || [ "$long" != "${address[COMSPEC names no file]}" ] ||
    [ "$long" = "${address[input ends in the line]}" ]; then
    fail "failure locations: 116 [$long], COMSPEC [${address[COMSPEC names no file]}]," \
        "input [${address[input ends in the line]}]"
else
    echo "ok   failure locations"
fi

[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
