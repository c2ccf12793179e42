#!/bin/bash
# The size of CORVANE.COM, packed and unpacked, and where it goes: the image
# (its resident and its transient part), the fixed data and the stack in its
# one segment, the code and constants of
# the platform and of the core, and the largest functions and tables. The link optimises across
# files, so the linker map, not the objects, tells what each function takes.
# Usage: bench/dos_size.sh BUILD-DIRECTORY [HOW-MANY-FUNCTIONS]
set -u
build=${1:?usage: dos_size.sh BUILD-DIRECTORY [HOW-MANY-FUNCTIONS]}
top=${2:-25}
map=$build/CORVANE.COM.map
symbol() { grep -E "^ +0x[0-9a-f]+ +$1 = " "$map" | awk '{ print $1 }' | head -n 1; }

printf 'CORVANE.COM          %6d bytes (packed)\n' "$(stat -c %s "$build/CORVANE.COM")"
printf 'the image unpacked   %6d bytes\n' "$(stat -c %s "$build/CORVANE.COM.image")"
if [ -n "$(symbol __resident_end)" ]; then
    printf '  resident part      %6d bytes (code and constants, 100h to %s)\n' \
        $(($(symbol __resident_end) - 0x100)) "$(symbol __resident_end)"
    printf '  transient part     %6d bytes (runs at %s, overwritten before the command)\n' \
        $(($(symbol __transient_bytes))) "$(symbol __transient_start)"
fi
printf 'zero-filled data     %6d bytes\n' $(($(symbol __bss_end) - $(symbol __bss_start)))
printf 'fixed data ends at   %6d (%s)\n' $(($(symbol __fixed_end))) "$(symbol __fixed_end)"
printf 'stack top            %6d (%s)\n' $(($(symbol __stack_top))) "$(symbol __stack_top)"

# Input sections of the map: "kind size name", the name demangled. The sizes
# are hexadecimal; the shell reads them (mawk has no strtonum).
sections=$(awk '
    /^ \.(text|rodata|data|bss)[. ]/ {
        name = $1
        if (NF >= 3) { size = $3 } else { getline; size = $2 }
        kind = name; sub(/^\./, "", kind); sub(/\..*/, "", kind)
        sub(/^\.(text|rodata|data|bss)\.?/, "", name)
        print kind, size, name
    }' "$map" | while read -r kind size name; do echo "$kind $((size)) $name"; done)
sections=$(echo "$sections" | awk '$2 > 0' | while read -r kind size name; do
    echo "$kind $size $(echo "${name:-(unnamed)}" | c++filt)"; done)

echo
echo "bytes by kind: the core, the platform (corvane::dos and the assembly),"
echo "and the merged string literals:"
echo "$sections" | awk '{
        part = $3 ~ /^str[0-9]/ ? "literals" : \
            ($3 ~ /corvane::dos::/ || $3 !~ /corvane::/) ? "platform" : "core"
        total[$1 " " part] += $2 }
    END { for (k in total) printf "  %-16s %6d\n", k, total[k] }' | sort
echo
echo "the $top largest functions and tables:"
echo "$sections" | sort -k2,2nr | head -n "$top" | awk '{ size = $2; kind = $1; $1 = $2 = ""; sub(/^ +/, ""); printf "  %6d  %-6s %s\n", size, kind, $0 }'
