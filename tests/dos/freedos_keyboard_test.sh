#!/bin/bash
# CORVANE.COM reading the BIOS keyboard on FreeDOS: keys put into the buffer
# by KEYS.COM, the editing keys of the new command line among them, and the
# tail that reached RIDAZID.
# Usage: freedos_keyboard_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/freedos.sh"
source "$(dirname "$0")/keyboard_cases.sh"
bin=$1
dir=$(freedos_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/KEYS.COM" "$bin/tests/dos/POWEROFF.COM" "$dir/"
cp "$bin/tests/dos/TAILDUMP.COM" "$dir/RIDAZID.COM"

commands=()
for ((i = 0; i < ${#cases[@]}; i += 3)); do
    commands+=(CLS "KEYS ${cases[i + 1]}" "CORVANE -opt x" "IF EXIST TAIL.BIN REN TAIL.BIN T$i.BIN")
done
freedos_run "$dir" "${commands[@]}" || exit 1

for ((i = 0; i < ${#cases[@]}; i += 3)); do
    got=$(tail_record "$dir/T$i.BIN")
    want="$((${#cases[i + 2]} + 1))| ${cases[i + 2]}|"
    if [ "${got:0:${#want}}" = "$want" ]; then
        echo "ok   ${cases[i]}"
    else
        fail "${cases[i]}: RIDAZID received [$got], expected [$want...]"
    fi
done
[ $failures = 0 ] || exit 1
