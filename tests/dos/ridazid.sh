# RIDAZID, the command Corvane hands over to, as each DOS machine's tests
# record it. Source after dos_machine.sh; then:
#   ridazid_put BUILD DIR   RIDAZID into DIR
#   ridazid_keep N          the command, after a run, that keeps what RIDAZID got as case N's
#                           (none in DOSBox, where RIDAZID.BAT writes it so)
#   ridazid_got DIR N       what it got in case N, as its arguments; "-" when it did not run
# DOSBox's RIDAZID.BAT echoes its arguments (to A<N>.TXT, N from the variable
# CASE). On FreeDOS RIDAZID.COM is TAILDUMP.COM and its whole tail is checked:
# FreeCOM hands on the text after the name as it stands, with the blank in
# front, and the count must fit the text exactly.
ridazid_put() {
    case $dos_machine in
        dosbox) printf '@ECHO.%%1 %%2 %%3 >A%%CASE%%.TXT\r\n' >"$2/RIDAZID.BAT" ;;
        freedos) cp "$1/tests/dos/TAILDUMP.COM" "$2/RIDAZID.COM" ;;
    esac
}
ridazid_keep() { [ "$dos_machine" = dosbox ] || printf 'IF EXIST TAIL.BIN REN TAIL.BIN T%s.BIN' "$1"; }
ridazid_got() {
    local dir=$1 n=$2
    case $dos_machine in
        dosbox) [ -e "$dir/A$n.TXT" ] && recorded_arguments "$dir" "A$n.TXT" || echo - ;;
        freedos)
            local record count text
            record=$(tail_record "$dir/T$n.BIN")
            [ "$record" != - ] || { echo -; return; }
            IFS='|' read -r count text _ <<<"$record"
            if [ "$count" = "${#text}" ] && [ "${text:0:1}" = " " ]; then
                echo "${text:1}"
            else
                echo "$count|$text"
            fi ;;
    esac
}
