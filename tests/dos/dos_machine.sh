# The DOS machine a test runs on, by name: "dosbox" (dosbox.sh) or "freedos"
# (freedos.sh), each giving the same dos_* functions and variables. Source
# this file with the name.
# shellcheck disable=SC1090 # dosbox.sh or freedos.sh, by name
case ${1:-} in
    dosbox | freedos) source "$(dirname "${BASH_SOURCE[0]}")/$1.sh" ;;
    *) echo "no DOS machine named [${1:-}]: dosbox or freedos" >&2; exit 2 ;;
esac
