#!/usr/bin/env bash
# The native corvane in xterm, a real terminal on a private Xvfb: see
# x_dialogue.sh for what is checked, x_terminal.sh for how.
terminal=xterm
# shellcheck source=x_dialogue.sh
. "$(dirname "$0")/x_dialogue.sh"
