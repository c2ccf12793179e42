#!/bin/bash
# CORVANE.COM reading the BIOS keyboard, in DOSBox or on FreeDOS: keys put
# into the buffer by KEYS.COM, the editing keys of the new command line among
# them, and the command line that reached RIDAZID.
# Usage: keyboard_test.sh dosbox|freedos BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dos_machine.sh" "$1"
source "$(dirname "$0")/ridazid.sh"
source "$(dirname "$0")/keyboard_cases.sh"
bin=$2
dir=$(dos_dir)
dos_put "$bin" "$dir" KEYS
ridazid_put "$bin" "$dir"

# Each case ends with KEYS.COM and no keys: keys left in the buffer would
# keep DOSBox from ending.
commands=()
for ((i = 0; i < ${#cases[@]}; i += 3)); do
    commands+=(CLS "SET CASE=$i" "KEYS ${cases[i + 1]}" "CORVANE -opt x")
    keep=$(ridazid_keep $i)
    [ -z "$keep" ] || commands+=("$keep")
    commands+=(KEYS)
done
dos_run "$dir" "${commands[@]}" || exit 1

for ((i = 0; i < ${#cases[@]}; i += 3)); do
    got=$(ridazid_got "$dir" $i)
    if [ "$got" = "${cases[i + 2]}" ]; then
        echo "ok   ${cases[i]}"
    else
        fail "${cases[i]}: RIDAZID received [$got], expected [${cases[i + 2]}]"
    fi
done
[ "$failures" = 0 ] || exit 1
