#!/bin/sh
# Corvane on the console, as the control shell starts it on tty1 with the
# console as its controlling terminal: the terminal's state before, a cleared
# screen and the lines of PRELUDE (a shell command) on it, corvane with the
# arguments, its exit status and the state after.
stty -g > /tmp/before
console_state > /tmp/console-before
printf '\033[H\033[2J'
eval "${PRELUDE:-}"
corvane "$@"
echo $? > /tmp/status.new
stty -g > /tmp/after
console_state > /tmp/console-after
mv /tmp/status.new /tmp/status
