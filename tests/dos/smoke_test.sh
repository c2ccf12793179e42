#!/bin/bash
# DOSBox runs the helper programs: SCRDUMP.COM reads back what is on the
# screen, KEYS.COM puts keys where a program reads them, RIDAZID.BAT records
# its arguments.
# Usage: smoke_test.sh DIRECTORY-WITH-THE-.COM-FILES
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1

dir=$(dosbox_dir)
cp "$bin/SCRDUMP.COM" "$bin/KEYS.COM" "$dir/"
add_ridazid "$dir"
dosbox_run "$dir" 'CLS' 'ECHO corvane smoke' 'SCRDUMP SCREEN.BIN' \
    'CALL RIDAZID -warp 1' 'KEYS \x3062' 'CHOICE /C:ab /N' "$(dosbox_status "$dir" KEYS1.TXT 1 2)" \
    'KEYS 0123456789abcdef' "$(dosbox_status "$dir" KEYS2.TXT 1 2)" 'KEYS'
# Keys left in the buffer would keep DOSBox from ending: the last KEYS empties it.

if [ "$(stat -c %s "$dir/SCREEN.BIN" 2>/dev/null)" != 4004 ]; then
    fail "SCRDUMP.COM did not write 4004 bytes"
else
    row=$(screen_row "$dir/SCREEN.BIN" 1)
    [ "${row%% *}" = "corvane" ] || fail "screen row 1 is '$row'"
    [ "$(screen_cursor "$dir/SCREEN.BIN")" = "2,1 0607" ] ||
        fail "cursor recorded as $(screen_cursor "$dir/SCREEN.BIN")"
fi
[ "$(recorded_arguments "$dir")" = "-warp 1" ] ||
    fail "RIDAZID.BAT recorded '$(cat "$dir/ARGS.TXT" 2>/dev/null)'"
[ "$(tr -d '\r\n ' <"$dir/KEYS1.TXT" 2>/dev/null)" = 2 ] || fail "CHOICE did not read the key b"
[ "$(tr -d '\r\n ' <"$dir/KEYS2.TXT" 2>/dev/null)" = 1 ] ||
    fail "KEYS.COM did not report the full buffer"
exit $((failures > 0))
