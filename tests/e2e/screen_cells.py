#!/usr/bin/env python3
"""A terminal's screen, dumped as text with SGR sequences (kitty's get-text
--ansi, xterm's print-immediate), as rows of the PC's cells: each run of
cells of one look is written as {BF} and its text, the PC's attribute byte:
B and F are the PC's background and foreground colour (hex digits, B with 8
added for blinking), or "-" where the terminal's default colour is in force,
"?" for a colour that is none of the PC's. Bold and reverse, which the PC never draws, show as
{!...}. Blanks in the default colours at a row's end are left out; every
other cell keeps its whole look, so that a foreign colour is seen.

With --rows N, the first N rows only (the terminal's). With --cursor, a last
line "cursor ROW COLUMN shown|hidden SHAPE" (from 1; the DECSCUSR number or
-) from the sequences kitty's --add-cursor appends after the text; kitty's
--add-wrap-markers ends each row with a carriage return, and a line feed
behind one separates nothing more."""

import re
import sys

# ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white)
# as the PC's colours 0 to 7.
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
VGA = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
]
SEQUENCE = re.compile(r"\x1b\[([0-9;:?<=>]*)([ -/]*)([@-~])|\x1b#[0-9]|\x1b[()][0-9A-Za-z]|\x1b[=>]")


def pc_of_index(index):
    if index < 8:
        return PC_OF_ANSI[index]
    if index < 16:
        return PC_OF_ANSI[index - 8] | 8
    return None


def pc_of_rgb(red, green, blue):
    rgb = red << 16 | green << 8 | blue
    return VGA.index(rgb) if rgb in VGA else None


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.foreground = "-"
        self.background = "-"
        self.blink = False
        self.odd = ""  # bold, reverse and the like

    def colour(self, fields, at):
        """The colour of 38/48 at fields[at], and the fields it took."""
        kind = fields[at + 1] if at + 1 < len(fields) else []
        if kind == ["5"] and at + 2 < len(fields):
            return pc_of_index(int(fields[at + 2][0] or 0)), 3
        if kind == ["2"] and at + 4 < len(fields):
            red, green, blue = (int(f[0] or 0) for f in fields[at + 2 : at + 5])
            return pc_of_rgb(red, green, blue), 5
        # Colon forms: 38:5:n, 38:2::r:g:b, 38:2:r:g:b.
        sub = fields[at]
        if len(sub) >= 3 and sub[1] == "5":
            return pc_of_index(int(sub[2] or 0)), 1
        if len(sub) >= 5 and sub[1] == "2":
            red, green, blue = (int(x or 0) for x in sub[-3:])
            return pc_of_rgb(red, green, blue), 1
        return None, 1

    def apply(self, parameters):
        fields = [f.split(":") for f in parameters.split(";")]
        at = 0
        while at < len(fields):
            number = int(fields[at][0] or 0)
            taken = 1
            if number == 0:
                self.reset()
            elif number in (1, 2, 3, 4, 7, 8, 9):
                self.odd += str(number)
            elif number in (22, 23, 24, 27, 28, 29):
                self.odd = self.odd.replace(str(number - 20), "")
                if number == 22:
                    self.odd = self.odd.replace("2", "")
            elif number == 5 or number == 6:
                self.blink = True
            elif number == 25:
                self.blink = False
            elif 30 <= number <= 37:
                self.foreground = "%X" % PC_OF_ANSI[number - 30]
            elif 90 <= number <= 97:
                self.foreground = "%X" % (PC_OF_ANSI[number - 90] | 8)
            elif 40 <= number <= 47:
                self.background = "%X" % PC_OF_ANSI[number - 40]
            elif 100 <= number <= 107:
                self.background = "?"  # the PC has no bright background
            elif number == 39:
                self.foreground = "-"
            elif number == 49:
                self.background = "-"
            elif number in (38, 48):
                colour, taken = self.colour(fields, at)
                digit = "?" if colour is None else "%X" % colour
                if number == 38:
                    self.foreground = digit
                else:
                    self.background = "?" if colour is not None and colour > 7 else digit
            at += taken

    def look(self):
        background = self.background
        if self.blink:
            background = "%X" % (int(background, 16) | 8) if background not in "-?" else "b"
        return "{" + ("!" + self.odd if self.odd else "") + background + self.foreground + "}"


def cells_of(text):
    """Rows of (character, look), and the cursor where the dump names it."""
    rows = [[]]
    pen = Pen()
    cursor = None
    shown = None
    shape = None
    at = 0
    text = text.replace("\r\n", "\n").replace("\r", "\n")
    while at < len(text):
        match = SEQUENCE.match(text, at)
        if match:
            at = match.end()
            parameters, between, final = (match.group(n) or "" for n in (1, 2, 3))
            if between == " " and final == "q":
                shape = parameters or "0"
            elif between:
                pass
            elif final == "m" and "?" not in parameters:
                pen.apply(parameters)
            elif final == "H":
                numbers = [int(n or 1) for n in parameters.split(";")]
                cursor = (numbers + [1, 1])[:2]
            elif final in ("h", "l") and parameters == "?25":
                shown = final == "h"
            continue
        character = text[at]
        at += 1
        if character == "\n":
            rows.append([])
        elif character >= " ":
            rows[-1].append((character, pen.look()))
    return rows, cursor, shown, shape


def row_text(cells):
    while cells and cells[-1] == (" ", "{--}"):
        cells = cells[:-1]
    out = []
    look = None
    for character, cell_look in cells:
        if cell_look != look:
            out.append(cell_look)
            look = cell_look
        out.append(character)
    return "".join(out)


def main():
    text = sys.stdin.buffer.read().decode("utf-8", "replace")
    rows, cursor, shown, shape = cells_of(text)
    if "--rows" in sys.argv[1:]:
        rows = rows[: int(sys.argv[sys.argv.index("--rows") + 1])]
    for cells in rows:
        print(row_text(cells))
    if "--cursor" in sys.argv[1:] and cursor is not None:
        state = "shown" if shown else "hidden"
        print("cursor %d %d %s %s" % (cursor[0], cursor[1], state, shape or "-"))


if __name__ == "__main__":
    main()
