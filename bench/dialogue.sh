#!/usr/bin/env bash
# The launcher's dialogue as a user would otherwise write it: bash with ANSI
# colours, read -n1 for the answers and read -e for the new command line.
# The yardstick of bench/terminal_bench.sh.
line=${*^^}
printf '\e[94mCorvane v1.0\n\e[34m(C) 2026 Corvane makers\n\n'
printf '\e[95mThe Command line is as follows:\n\e[37mdoom %s\n\n' "$line"
printf '\e[93mWould you like to run DOOM?\n'
while :; do
    read -rsn1 answer || exit 0
    case $answer in
        [yY]) break ;;
        [nN]) printf '\e[37m\n'; exit 0 ;;
    esac
done
printf 'Would you like to modify the command line?\n'
read -rsn1 answer || exit 0
if [[ $answer == [yY] ]]; then
    printf '\n\e[96m ----------------- \e[97mOld command line \e[96m-----------------\n'
    printf '\e[37mdoom %s\n\n' "$line"
    printf '\e[96m ----------------- \e[97mNew command line \e[96m-----------------\n\e[37m'
    read -re -p 'doom ' line || exit 62
fi
printf '\n\n'
sh -c "RIDAZID $line"
printf '\e[97mHope you enjoyed that game of doom! :)\n\e[0m'
