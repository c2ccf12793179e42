# What the DOS tests share, whichever machine runs them: the failure count,
# linker map look-ups and the readers of what the test tools leave behind
# (screen dumps, RIDAZID's record, memory control blocks). Sourced by
# dosbox.sh and freedos.sh.

# What a test found wrong: fail says it, failures counts it.
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# map_symbol MAP NAME: the address the linker map gives the symbol NAME.
map_symbol() { grep -E "^ +0x[0-9a-f]+ +$2 = " "$1" | awk '{ print $1 }' | head -n 1; }

# The size of the hand-off's stack in bytes, as process/set_up.h gives it.
hand_off_stack_bytes() {
    sed -n 's/^inline constexpr uint16_t hand_off_stack_bytes = \([0-9]*\);$/\1/p' \
        "$(dirname "${BASH_SOURCE[0]}")/../../process/set_up.h"
}

# painted_bytes DUMP OFFSET COUNT: how many of the COUNT bytes at OFFSET of
# MEMDUMP.COM's DUMP (which starts at offset 1000h) still hold the stack's
# paint (5Ah A5h words), counted from the bottom.
painted_bytes() {
    dd if="$1" bs=1 skip=$(($2 - 0x1000)) count="$3" status=none |
        od -An -v -tx1 | tr -s ' ' '\n' | sed '/^$/d' | paste - - |
        awk '$1 == "5a" && $2 == "a5" { n += 2; next } { exit } END { print n + 0 }'
}

# loaded_where_corvane_was BUILD DUMP: MEMDUMP.COM's DUMP holds Corvane's
# resident code from offset 1000h on, so it was loaded at Corvane's segment.
loaded_where_corvane_was() {
    local resident_end
    resident_end=$(($(map_symbol "$1/CORVANE.COM.map" __resident_end)))
    cmp -s -n $((resident_end - 0x1000)) "$2" \
        <(dd if="$1/CORVANE.COM.image" bs=1 skip=$((0x1000 - 0x100)) status=none)
}

# hand_off_stack_checked NAME BUILD DUMP: MEMDUMP.COM, loaded at Corvane's
# segment after it ended, found at least a quarter of the hand-off stack's
# paint untouched; says how much of it was used.
hand_off_stack_checked() {
    local name=$1 size fixed_end untouched
    size=$(hand_off_stack_bytes)
    fixed_end=$(($(map_symbol "$2/CORVANE.COM.map" __fixed_end)))
    if [ -z "$size" ]; then
        fail "$name: the hand-off stack's size is not found"
    elif ! loaded_where_corvane_was "$2" "$3"; then
        fail "$name: MEMDUMP.COM not loaded at Corvane's segment"
    else
        untouched=$(painted_bytes "$3" "$fixed_end" "$size")
        if [ "$untouched" -lt $((size / 4)) ]; then
            fail "$name: $((size - untouched)) bytes of the $size-byte stack used"
        else
            echo "ok   $name: $((size - untouched)) bytes of the $size-byte stack used"
        fi
    fi
}

# The text of row ROW (from 1) of a screen dump: 80 characters.
screen_row() {
    local dump=$1 row=$2
    dd if="$dump" bs=160 skip=$((row - 1)) count=1 status=none |
        od -An -v -tu1 | tr -s ' ' '\n' | sed -n '2~2p' | awk '{ printf "%c", $1 }'
}

# The attributes of the first COUNT cells of row ROW of a screen dump, as two
# hexadecimal digits each ("0909...").
screen_attributes() {
    local dump=$1 row=$2 count=$3
    dd if="$dump" bs=160 skip=$((row - 1)) count=1 status=none |
        od -An -v -tx1 | tr -s ' ' '\n' | sed -n '3~2p' | head -n "$count" | tr -d '\n' |
        tr a-f A-F
}

# The cursor that a screen dump recorded: "row,column shape", row and column
# from 1, the shape as four hexadecimal digits (start and end scan lines).
screen_cursor() {
    od -An -tu1 -j $(($(stat -c %s "$1") - 4)) -N 4 "$1" | awk '{ printf "%d,%d %02X%02X", $2 + 1, $1 + 1, $4, $3 }'
}

# The memory control blocks that MCBWALK.COM wrote to FILE, one line each:
# segment and owner (four hexadecimal digits), size in paragraphs, type (M or
# Z) and the name in the block, if any.
mcb_blocks() {
    od -An -v -tu1 -w18 -j2 "$1" | awk '{
        printf "%04X %04X %d %c ", $1 + 256 * $2, $4 + 256 * $5, $6 + 256 * $7, $3
        for (i = 11; i <= 18; i++) { if ($i < 32 || $i > 126) break; printf "%c", $i }
        print "" }'
}

# The size in paragraphs of the block that the program named NAME holds (the
# one its PSP starts) in MCBWALK.COM's FILE; empty when there is none. For
# MCBWALK itself: the largest block DOS had to give. With BEHIND, the first
# such block after the block of the program named BEHIND.
program_block() {
    mcb_blocks "$1" | awk -v name="$2" -v behind="${3:-}" "$mcb_number"'
        behind != "" && $5 == behind { behind = "" ; next }
        behind == "" && $5 == name && number($2) == number($1) + 1 { print $3; exit }'
}

# The paragraphs that the program named NAME could have had in MCBWALK.COM's
# FILE: its own blocks and every free one, each with its control block.
program_could_have() {
    mcb_blocks "$1" | awk -v name="$2" "$mcb_number"'
        $5 == name && number($2) == number($1) + 1 { psp = $2 }
        { owner[NR] = $2; size[NR] = $3 }
        END {
            for (i = 1; i <= NR; i++) if (owner[i] == "0000" || owner[i] == psp) n += size[i] + 1
            print n
        }'
}

# The awk function number(HEX) for the two above: hexadecimal digits as a number.
mcb_number='function number(hex,   n, i) {
    n = 0
    for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789ABCDEF", substr(hex, i, 1)) - 1
    return n
}'

# machine_given_back NAME DIR: the machine as found after an ending: the
# vectors that IVTDUMP.COM wrote to DIR/V.BIN and DIR/E.BIN, and the memory
# control blocks that MCBWALK.COM wrote to DIR/BEFORE.BIN and DIR/AFTER.BIN.
machine_given_back() {
    local name=$1 dir=$2
    if [ ! -s "$dir/V.BIN" ] || ! cmp -s -n 1024 "$dir/V.BIN" "$dir/E.BIN"; then
        fail "$name: vectors changed: $(cmp -l -n 1024 "$dir/V.BIN" "$dir/E.BIN" 2>&1 |
            awk '{ printf "%02Xh ", int(($1 - 1) / 4) }')"
    elif [ ! -s "$dir/BEFORE.BIN" ] || [ "$(mcb_blocks "$dir/BEFORE.BIN")" != "$(mcb_blocks "$dir/AFTER.BIN")" ]; then
        fail "$name: memory before and after differ:"
        diff <(mcb_blocks "$dir/BEFORE.BIN") <(mcb_blocks "$dir/AFTER.BIN") | sed 's/^/    /'
    else
        return 0
    fi
    return 1
}

# What RIDAZID.BAT recorded in DIR (in FILE, ARGS.TXT unless given), without
# the line end and trailing blanks.
recorded_arguments() {
    tr -d '\r\n' <"$1/${2:-ARGS.TXT}" 2>/dev/null | sed 's/ *$//'
}

# What TAILDUMP.COM recorded in FILE: the tail's count, its text up to 0Dh,
# and the names in the two file control blocks, separated by "|".
tail_record() {
    local file=$1
    [ -e "$file" ] || { echo -; return; }
    local count text fcb1 fcb2
    count=$(od -An -tu1 -j $((0x80 - 0x5C)) -N1 "$file" | tr -d ' ')
    text=$(dd if="$file" bs=1 skip=$((0x81 - 0x5C)) count=127 status=none | tr '\r' '\n' | head -n 1)
    fcb1=$(dd if="$file" bs=1 skip=1 count=11 status=none | sed 's/ *$//')
    fcb2=$(dd if="$file" bs=1 skip=17 count=11 status=none | sed 's/ *$//')
    echo "$count|$text|$fcb1|$fcb2"
}
