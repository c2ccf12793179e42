#!/bin/bash
# CORVANE.COM reading the BIOS keyboard in DOSBox: keys put into the buffer by
# KEYS.COM, the editing keys of the new command line among them, and the
# command line that reached RIDAZID.BAT.
# Usage: keyboard_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
source "$(dirname "$0")/keyboard_cases.sh"
bin=$1
failures=0
dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/KEYS.COM" "$dir/"
printf '@ECHO.%%1 %%2 %%3 >%%CASE%%\r\n' >"$dir/RIDAZID.BAT"

commands=()
for ((i = 0; i < ${#cases[@]}; i += 3)); do
    commands+=(CLS "SET CASE=A$i.TXT" "KEYS ${cases[i + 1]}" "CORVANE -opt x" KEYS)
done
dosbox_run "$dir" "${commands[@]}" || exit 1

for ((i = 0; i < ${#cases[@]}; i += 3)); do
    got=$(recorded_arguments "$dir" "A$i.TXT")
    if [ "$got" = "${cases[i + 2]}" ]; then
        echo "ok   ${cases[i]}"
    else
        echo "FAIL ${cases[i]}: RIDAZID received [$got], expected [${cases[i + 2]}]"
        failures=$((failures + 1))
    fi
done
[ $failures = 0 ] || exit 1
