#!/usr/bin/env bash
# Installs what the build and the tests need on Debian (only what is missing),
# then configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make libgtest-dev dosbox pkg-config libvterm-dev tmux groff-base
    clang-14 libclang-rt-14-dev)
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

cmake -B build -S .
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (CMakePresets.json; the DOS build is left out of it).
cmake --preset sanitize > /dev/null
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"
