# The screen after "y", "y" and a new command line, for the screen tests on
# every DOS machine.

# A run of count cells of one attribute.
cells() { printf "$1%.0s" $(seq 1 "$2"); }

# The screen after "y", "y" and a new command line, row by row: the text (the
# row's start; the rest must be blank) and, on colour adapters, the
# attributes of the text's cells. The command's output position follows the
# line holding a carriage return, which gives two new lines.
rows=(
    1 "Corvane v1.0" "$(cells 09 12)"
    2 "(C) 2026 Corvane makers" "$(cells 01 23)"
    3 "" ""
    4 "The Command line is as follows:" "$(cells 0D 31)"
    5 "doom -OPT X" "$(cells 07 11)"
    7 "Would you like to run DOOM?" "$(cells 0E 27)"
    8 "Would you like to modify the command line?" "$(cells 0E 42)"
    10 " ----------------- Old command line ----------------- " "$(cells 0B 19)$(cells 0F 17)$(cells 0B 18)"
    11 "doom -OPT X" "$(cells 07 11)"
    13 " ----------------- New command line ----------------- " "$(cells 0B 19)$(cells 0F 17)$(cells 0B 18)"
    14 "doom -warp 1" "$(cells 07 12)"
    15 "" ""
    16 "" ""
    17 "" ""
    18 "Hope you enjoyed that game of doom! :)" "$(cells 0F 38)"
    19 "" ""
)
