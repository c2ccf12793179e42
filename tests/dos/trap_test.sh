#!/bin/bash
# TRAPTEST.COM in DOSBox: the critical-error stub against a stand-in DOS that
# raises INT 24h inside a call (DOSBox's own DOS never does), and the
# divide-error stub against a real division by zero, on the program's stack
# and on another stack segment.
# Usage: trap_test.sh DIRECTORY-WITH-TRAPTEST.COM
set -u
source "$(dirname "$0")/dosbox.sh"
dir=$(dosbox_dir)
cp "$1/TRAPTEST.COM" "$dir/"
dosbox_run "$dir" 'TRAPTEST >TRAP.TXT' "$(dosbox_status "$dir" STATUS.TXT 1 9)" \
    'TRAPTEST S >TRAPS.TXT' "$(dosbox_status "$dir" STATUSS.TXT 1 9)" || exit 1

nl=$'\r\n'
# The handler sees DOS's registers and the device header; a critical error
# inside it is ignored; the abandoned call fails with 53h and its caller goes
# on with its frame intact; the disk reset's critical error never reaches the
# handler; the divide error arrives with the program's segments and the
# entry's frame intact.
expected="critical ah=00 drive=02 code=02 attributes=C0DE segments ok${nl}"
expected+="nested answer=00 calls=1${nl}"
expected+="call carry=1 ax=0053 canary=5A3C${nl}"
expected+="reset answer=00 calls=1${nl}"
expected+="divide error segments ok canary=C3A5${nl}"
failures=0
for run in "|on the program's stack" "S|on another stack segment"; do
    suffix=${run%%|*}
    got=$(cat "$dir/TRAP$suffix.TXT" 2>/dev/null; echo .)
    status=$(tr -d '\r\n ' <"$dir/STATUS$suffix.TXT" 2>/dev/null)
    if [ "${got%.}" != "$expected" ] || [ "$status" != 0 ]; then
        echo "FAIL ${run#*|}: exit status [$status], output (expected, then got):"
        diff <(printf '%s' "$expected" | cat -A) <(printf '%s' "${got%.}" | cat -A)
        failures=$((failures + 1))
    else
        echo "ok   critical error and divide error stubs, ${run#*|}"
    fi
done
[ $failures = 0 ] || exit 1
