#!/bin/bash
# residency.py on a small program made for it (residency_fixture.S): the
# first link with everything resident, the list of what must stay resident,
# the second link checked; then a second link with one needed function left
# transient, which the check must refuse.
# Usage: residency_test.sh SOURCE-DIRECTORY COMPILER LINKER PYTHON
set -u
src=$1 cxx=$2 linker=$3 python=$4
tool=$src/platform/dos/residency.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

mkdir -p "$work/whole" "$work/split" "$work/broken"
printf '*(.text .text.*)\n' >"$work/whole/resident_text.ld"
printf '*(.rodata .rodata.*)\n' >"$work/whole/resident_rodata.ld"
# link DIRECTORY OUTPUT: the fixture linked with the fragments in DIRECTORY.
link() {
    "$linker" -m elf_i386 --emit-relocs -L "$1" -T "$src/platform/dos/corvane.ld" \
        -Map "$2.map" -o "$2.elf" "$work/fixture.o"
}
"$cxx" -m16 -c "$src/tests/dos/residency_fixture.S" -o "$work/fixture.o" &&
    link "$work/whole" "$work/whole/link" &&
    "$python" "$tool" place "$work/whole/link.elf" "$work/whole/link.map" "$work/split" &&
    link "$work/split" "$work/link" || { echo "FAIL the fixture does not link"; exit 1; }

# section / resident while the command runs
cases=(
    ".text.load_and_execute yes"  # the call of the command itself
    ".text.hand_off yes"          # returns after it
    ".text.dialogue yes"          # goes on after the call that reaches it
    ".text.after_branch yes"      # behind a branch after the call
    ".text.after_call yes"
    ".text.tail_after yes"        # jumped to after the command
    ".text.never_returns yes"
    ".text.after_no_return no"    # behind a call that never returns
    ".text.handler yes"           # its address is taken at start-up
    ".text.handler_helper yes"
    ".text.setup no"
    ".text.before_only no"        # called by a live function, before the call
    ".text.question no"
    ".text.before_command no"
    ".rodata.table_after yes"     # read after the command
    ".rodata.texts_after yes"
    ".rodata.texts_before no"
)
for row in "${cases[@]}"; do
    read -r section want <<<"$row"
    got=no
    grep -qxF "*($section)" "$work/split/resident_text.ld" "$work/split/resident_rodata.ld" && got=yes
    [ "$got" = "$want" ] && echo "ok   $section resident: $want" || fail "$section resident: $got, expected $want"
done

"$python" "$tool" check "$work/link.elf" "$work/link.map" >/dev/null ||
    fail "the check refuses the placement it worked out"

grep -vxF '*(.text.after_call)' "$work/split/resident_text.ld" >"$work/broken/resident_text.ld"
cp "$work/split/resident_rodata.ld" "$work/broken/"
link "$work/broken" "$work/broken/link" || { echo "FAIL the broken fixture does not link"; exit 1; }
if "$python" "$tool" check "$work/broken/link.elf" "$work/broken/link.map" 2>"$work/why"; then
    fail "the check takes a needed function in the transient part"
elif ! grep -q '\.text\.after_call (called after the command from \.text\.dialogue)' "$work/why"; then
    fail "the check refuses for another reason: $(cat "$work/why")"
else
    echo "ok   the check refuses a needed function in the transient part"
fi
[ $failures = 0 ] || { echo "$failures failed"; exit 1; }
