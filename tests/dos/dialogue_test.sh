#!/bin/bash
# CORVANE.COM with redirected standard input and output, in DOSBox or on
# FreeDOS: the exact bytes written (the same as the native program writes
# through pipes), the exit status, what RIDAZID was handed and the exact tail
# the interpreter receives.
# Usage: dialogue_test.sh dosbox|freedos BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dos_machine.sh" "$1"
source "$(dirname "$0")/ridazid.sh"
source "$(dirname "$0")/../dialogue_texts.sh"
bin=$2

# One boot runs every case; case N reads IN<N>.TXT and leaves OUT<N>.TXT,
# ST<N>.TXT (exit status), what RIDAZID got (ridazid.sh) or, with
# TAILDUMP.COM as the interpreter, T<N>.BIN (the PSP it was started with).
dir=$(dos_dir)
dos_put "$bin" "$dir" TAILDUMP
taildump="SET COMSPEC=$dos_drive:\\TAILDUMP.COM"
ridazid_put "$bin" "$dir"

names=() statuses=() expected=() received=() setups=() commands=()

# add NAME STATUS STDIN EXPECTED RECEIVED SETUP ARGUMENTS
#   EXPECTED: the bytes of standard output, SSSS:OOOO for a failure location;
#   RECEIVED: RIDAZID's arguments or, with TAILDUMP.COM as the interpreter,
#   its record (count|text|first FCB|second FCB), "-" when nothing ran;
#   SETUP: a SET or VER SET command run before the program and undone after it.
add() {
    local n=${#names[@]}
    names+=("$1") statuses+=("$2") expected+=("$4") received+=("$5") setups+=("$6")
    printf '%s' "$3" >"$dir/IN$n.TXT"
    local setup=$6
    commands+=("SET CASE=$n")
    if [ -n "$setup" ]; then commands+=("$setup"); fi
    commands+=("$(dos_redirected "IN$n.TXT" "OUT$n.TXT" "$7")")
    commands+=("$(dos_status "$dir" "ST$n.TXT" 1 5 7 25 57 62 70 255)")
    case $setup in
        "SET COMSPEC="*) commands+=("SET COMSPEC=$dos_shell") ;;
        "SET "*) commands+=("${setup%%=*}=") ;;
        "VER SET "*) commands+=('VER SET 5 0') ;;
    esac
    local keep
    if [ "$setup" = "$taildump" ]; then
        commands+=("IF EXIST TAIL.BIN REN TAIL.BIN T$n.BIN")
    else
        keep=$(ridazid_keep "$n")
        [ -z "$keep" ] || commands+=("$keep")
    fi
}
# on MACHINE add ...: a case only that machine can run.
on() { [ "$1" = "$dos_machine" ] || return 0; shift; "$@"; }

# name                      status stdin / expected stdout / RIDAZID got / setup / arguments
add "new command line"       0 $'yy-warp 1\r' \
    "$intro_x$modify$banners_x-warp 1$typed_end$farewell" "-warp 1" "" "-opt x"
add "unchanged"              0 "yn" "$intro_x$modify$nl$nl$farewell" "-OPT X" "" "-opt x"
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
add "115 characters through the shell" 0 "yy$l115"$'\r' \
    "$intro_empty$modify$banners_empty$l115$typed_end$farewell" "$l115" "" ""
add "116 characters"         5 "yy$l116"$'\r' \
    "$intro_empty$modify$banners_empty$l116$typed_end$illegal" - "" ""
add "input ends in the line" 62 "yy-warp" "$intro_empty$modify$banners_empty$past_end" - "" ""
add "break in the line"      1 $'yy-wa\003rp 1\r' "$intro_empty$modify$banners_empty*Break*" - "" ""
add "COMSPEC names no file"  5 yn "$intro_empty$modify$nl$nl$illegal" - \
    "SET COMSPEC=$dos_drive:\\MISSING.COM" ""
# (The value is shown without its leading blanks: FreeCOM's SET drops them.)
add "NO87 value"             0 yn "87 off$nl$intro_empty$modify$nl${nl}87 off$nl$farewell" "" \
    'SET NO87=  87 off' ""
# (Only DOSBox's shell can change the DOS version it reports.)
on dosbox add "DOS 2.0"      255 yn "${nl}Requires DOS 2.10 or later${nl}" - 'VER SET 2 0' ""
on dosbox add "DOS 1"        0 yn "" - 'VER SET 1 0' ""

dos_run "$dir" "${commands[@]}" || fail "the boot"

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
    if [ "${setups[$n]}" = "$taildump" ]; then
        record=$(tail_record "$dir/T$n.BIN")
    else
        record=$(ridazid_got "$dir" "$n")
    fi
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

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
