#!/bin/bash
# CORVANE.COM reading the BIOS keyboard in DOSBox: keys put into the buffer by
# KEYS.COM, the editing keys of the new command line among them, and the
# command line that reached RIDAZID.BAT.
# Usage: keyboard_test.sh BUILD-DIRECTORY
set -u
source "$(dirname "$0")/dosbox.sh"
bin=$1
failures=0
dir=$(dosbox_dir)
cp "$bin/CORVANE.COM" "$bin/tests/dos/KEYS.COM" "$dir/"
printf '@ECHO.%%1 %%2 %%3 >%%CASE%%\r\n' >"$dir/RIDAZID.BAT"

# Keystroke words (scan code, character) for KEYS.COM's \x escape.
left='\x4B00' grey_left='\x4BE0' home='\x4700' insert='\x5200' delete='\x5300'
ctrl_break='\x0000' f1='\x3B00' up='\x4800'

# name                        keys                               command line handed over
cases=(
    "typed"                   'yyab\_c\r'                          "ab c"
    "numeric-pad Left"        "yyabc${left}${left}X\\r"            "aXc"
    "grey Left"               "yyabc${grey_left}${grey_left}X\\r"  "aXc"
    "Home, then Ins"          "yyabc${home}${insert}X\\r"          "Xabc"
    "Home, then Del"          "yyabc${home}${delete}\\r"           "bc"
    "Backspace"               'yyabc\b\r'                          "ab"
    "Esc erases the line"     'yyabc\ed\r'                         "d"
    "Ctrl-Break, F1 and Up at the first question" "${ctrl_break}${f1}${up}yyd\\r" "d"
)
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
