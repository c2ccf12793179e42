#!/usr/bin/env bash
# Installs what the build and the tests need on Debian (only what is missing),
# checks the sources' layout, then configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make libgtest-dev dosbox qemu-system-x86 mtools pkg-config libvterm-dev tmux
    groff-base python3 clang-14 libclang-rt-14-dev clang-format shellcheck chocolate-doom freedoom xvfb
    linux-image-amd64 busybox-static cpio xterm kitty xdotool fonts-dejavu-core)
if command -v dpkg > /dev/null; then
    missing=()
    for package in "${packages[@]}"; do
        dpkg -s "$package" > /dev/null 2>&1 || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        as_root=()
        [ "$(id -u)" -eq 0 ] || as_root=(sudo)
        "${as_root[@]}" apt-get update
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y --no-install-recommends "${missing[@]}"
    fi
else
    echo "test.sh: no dpkg here; make sure these are installed: ${packages[*]}" >&2
fi

# The C++ sources laid out as .clang-format says; tables laid out by hand,
# row by row, are fenced with "// clang-format off" and "// clang-format on".
find console launcher platform process system tests bench cmake \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror

# The layers: no include against platform/pc.h < system/ < console/ <
# process/ < launcher/, the hosts and the emulated PC beside the core.
python3 tests/include_order.py

# Every shell script through shellcheck; .shellcheckrc says what is left out
# on purpose.
find . -path './build*' -prune -o -name '*.sh' -print0 | xargs -0 shellcheck .ci/run

cmake -B build -S . -DCORVANE_TESTS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The fuzz targets (tests/fuzz), built with clang, each run for a few seconds
# from its seed corpus; what they find on the way is kept in build-fuzz/.
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j"$(nproc)"
for target in program string_space key_decoder; do
    mkdir -p "build-fuzz/corpus/$target"
    "build-fuzz/tests/fuzz/${target}_fuzz" -max_total_time=5 -timeout=10 \
        -artifact_prefix="build-fuzz/${target}-" \
        "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" 2>&1 | tail -n 1
done

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (CMakePresets.json; the DOS build is left out of it).
cmake --preset sanitize > /dev/null
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"
