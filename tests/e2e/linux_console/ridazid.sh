#!/bin/sh
# RIDAZID on the console: records what it received and prints a line.
printf '%s\n' "$*" > /tmp/received
echo "the game runs with $*"
