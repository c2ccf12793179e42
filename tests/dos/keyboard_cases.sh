# Keys for KEYS.COM and the command line that each set of them must hand
# over, for the keyboard tests on every DOS machine.

# Keystroke words (scan code, character) for KEYS.COM's \x escape.
left='\x4B00' grey_left='\x4BE0' home='\x4700' insert='\x5200' delete='\x5300'
ctrl_break='\x0000' f1='\x3B00' up='\x4800'

# name                        keys                               command line handed over
cases=(
    "typed"                   'yyab\_c\r'                          "ab c"
    "numeric-pad Left"        "yyabc${left}${left}X\\r"            "aXc"
    "grey Left"               "yyabc${grey_left}${grey_left}X\\r"  "aXc"
    "Home, then Ins"          "yyabc${home}${insert}X\\r"          "Xabc"
    "Home, then Del"          "yyabc${home}${delete}\\r"           "bc"
    "Backspace"               'yyabc\b\r'                          "ab"
    "Esc erases the line"     'yyabc\ed\r'                         "d"
    "Ctrl-Break, F1 and Up at the first question" "${ctrl_break}${f1}${up}yyd\\r" "d"
)
