# The DOS machine a test runs on, by name: "dosbox" (dosbox.sh) or "freedos"
# (freedos.sh), each giving the same dos_* functions and variables. Source
# this file with the name.
case ${1:-} in
    dosbox | freedos) source "$(dirname "${BASH_SOURCE[0]}")/$1.sh" ;;
    *) echo "usage: $(basename "$0") dosbox|freedos BUILD-DIRECTORY" >&2; exit 2 ;;
esac
