# The screen after "y", "y" and a new command line, and the check of a
# screen dump against it, for the screen tests on every DOS machine.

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
    6 "" ""
    7 "Would you like to run DOOM?" "$(cells 0E 27)"
    8 "Would you like to modify the command line?" "$(cells 0E 42)"
    9 "" ""
    10 " ----------------- Old command line ----------------- " "$(cells 0B 19)$(cells 0F 17)$(cells 0B 18)"
    11 "doom -OPT X" "$(cells 07 11)"
    12 "" ""
    13 " ----------------- New command line ----------------- " "$(cells 0B 19)$(cells 0F 17)$(cells 0B 18)"
    14 "doom -warp 1" "$(cells 07 12)"
    15 "" ""
    16 "" ""
    17 "" ""
    18 "Hope you enjoyed that game of doom! :)" "$(cells 0F 38)"
    19 "" ""
)

# rows_as_expected NAME DUMP COLOUR [ROW TEXT ATTRIBUTES]...: each ROW of the
# screen dump holds TEXT, blanks after it, and, where COLOUR is "colour" and
# ATTRIBUTES are given, those attributes; fail says each row that differs.
rows_as_expected() {
    local name=$1 dump=$2 colour=$3 ok=0 row text attributes got
    shift 3
    while [ $# -ge 3 ]; do
        row=$1 text=$2 attributes=$3
        shift 3
        got=$(screen_row "$dump" "$row")
        if [ "$got" != "$(printf '%-80s' "$text")" ]; then
            fail "$name: row $row is [$got], expected [$text]"
            ok=1
        elif [ "$colour" = colour ] && [ -n "$attributes" ]; then
            got=$(screen_attributes "$dump" "$row" ${#text})
            [ "$got" = "$attributes" ] ||
                { fail "$name: row $row attributes $got, expected $attributes"; ok=1; }
        fi
    done
    return $ok
}
