# The bytes the dialogue writes to redirected output, piece by piece, for the
# tests of every machine (the native program through pipes, DOSBox, FreeDOS):
# the texts in their parts, SSSS:OOOO standing for a failure location, and
# command lines of 115 and 116 characters.
nl=$'\r\n'
# The title and the command line as shown behind "doom ", up to the first question.
intro() { printf -v "$1" '%s' "Corvane v1.0${nl}(C) 2026 Corvane makers${nl}${nl}The Command line is as follows:${nl}doom $2${nl}${nl}Would you like to run DOOM?${nl}"; }
modify="Would you like to modify the command line?${nl}"
# After "y" to the second question: both banners around the old command line,
# then "doom " in front of the new one.
banners() { printf -v "$1" '%s' "${nl} ----------------- Old command line ----------------- ${nl}doom $2${nl}${nl} ----------------- New command line ----------------- ${nl}doom "; }
# Enter's line end, the blank line, and the line holding a carriage return.
typed_end="${nl}${nl}${nl}${nl}"
farewell="Hope you enjoyed that game of doom! :)${nl}"
report() { printf -v "$1" '%s' "${nl}$2 in module DOOM     at address SSSS:OOOO${nl}"; }

intro intro_x '-OPT X'
intro intro_empty ''
banners banners_x '-OPT X'
banners banners_empty ''
report illegal 'Illegal function call'
report past_end 'Input past end of file'
l115=$(printf 'w%.0s' {1..115})
l116=${l115}w
