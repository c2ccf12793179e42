"""Corvane on the Linux console, on the VGA text console and on a framebuffer
console at once: the screens cell by cell with their attributes as the PC
has them, the editing keys the console sends, the key line, and the
console's state (stty, the keyboard's mode, the cursor) after each ending.
Usage: console_test.py KERNEL INITRD WORK-DIRECTORY"""

import os
import shlex
import sys
import threading
import time

from console_machine import Failure, Machine

# The consoles: the kernel's options, the terminal's size, the PC screen's
# rows on it (the most of 25, 43 and 50 that fit) and whether the cursor is
# the VGA's own, whose registers say its shape.
CONSOLES = [
    ("vgacon", "nomodeset", 80, 25, 25, True),
    ("fbcon", "vga=0x317", 128, 48, 43, False),
]
KERNEL_OPTIONS = "quiet loglevel=1"

# The PC's screen after "y" and "y" on a cleared screen, row by row: the
# text and the attribute of each of the 80 cells, as runs of attribute*count.
# The rows below are blanks in 07h, as the cleared screen left them.
FIRST_SCREEN = [
    ("Corvane v1.0", "09*12 07*68"),
    ("(C) 2026 Corvane makers", "01*23 07*57"),
    ("", "07*80"),
    ("The Command line is as follows:", "0D*31 07*49"),
    ("doom -WARP 1", "07*80"),
    ("", "07*80"),
    ("Would you like to run DOOM?", "0E*27 07*53"),
    ("Would you like to modify the command line?", "0E*42 07*38"),
    ("", "07*80"),
    (" ----------------- Old command line -----------------", "0B*19 0F*17 0B*18 07*26"),
    ("doom -WARP 1", "07*80"),
    ("", "07*80"),
    (" ----------------- New command line -----------------", "0B*19 0F*17 0B*18 07*26"),
    ("doom", "07*80"),
]

# The same dialogue started with the cursor on the last row, behind a prompt
# (after "y", "y", "ab" and Ctrl+T): every row scrolled in is blanked by the
# BIOS in the attribute of the cell its cursor stood on, so the rest of each
# row keeps the colour of the text before its line end. These are the
# screen's last 15 rows; the shell's lines are above them.
SCROLLED_SCREEN = [
    ("       Corvane v1.0", "07*7 09*12 07*61"),
    ("(C) 2026 Corvane makers", "01*23 09*57"),
    ("", "01*80"),
    ("The Command line is as follows:", "0D*31 01*49"),
    ("doom -WARP 1", "07*12 0D*68"),
    ("", "07*80"),
    ("Would you like to run DOOM?", "0E*27 07*53"),
    ("Would you like to modify the command line?", "0E*80"),
    ("", "0E*80"),
    (" ----------------- Old command line -----------------", "0B*19 0F*17 0B*18 0E*26"),
    ("doom -WARP 1", "07*12 0B*68"),
    ("", "07*80"),
    (" ----------------- New command line -----------------", "0B*19 0F*17 0B*18 07*26"),
    ("doom ab", "07*7 0B*73"),
    ("1       2       3       4       5       6       7       8       9       10", "07*80"),
]

KEY_LINE = "1       2       3       4       5       6       7       8       9       10"


def attributes(runs):
    return "".join(run.split("*")[0] * int(run.split("*")[1]) for run in runs.split())


class ConsoleTest:
    def __init__(self, work, kernel, initrd, console):
        self.name, options, _, self.rows, self.screen_rows, self.vga_cursor = console
        self.lines = []
        self.failures = 0
        directory = os.path.join(work, self.name)
        os.makedirs(directory)
        self.machine = Machine(directory, kernel, initrd, f"{options} {KERNEL_OPTIONS}",
                               ["-vga", "std"])
        self.cursor_before = None

    def say(self, text):
        self.lines.append(f"{text}  [{self.name}]")

    def fail(self, text):
        self.say(f"FAIL {text}")
        self.failures += 1

    # ---- Runs on tty1.

    def start(self, arguments, prelude="", environment=""):
        machine = self.machine
        machine.output("rm -f /tmp/status /tmp/received")
        if self.vga_cursor:
            self.cursor_before = machine.vga_cursor()
        machine.output(f"{environment} TERM=linux LANG=C.UTF-8 PRELUDE={shlex.quote(prelude)} "
                       f"setsid -c run {arguments} < /dev/tty1 > /dev/tty1 2>&1 &")

    def to_new_line(self, prelude=""):
        """A run started and taken to the new command line; the screen there."""
        self.start("-warp 1", prelude)
        self.machine.wait_for("Would you like to run DOOM?")
        self.press("y")
        self.machine.wait_for("Would you like to modify")
        self.press("y")
        return self.machine.wait_for("New command line")

    def press(self, *keys):
        self.machine.keys(*keys)

    def type(self, text):
        self.machine.type(text)

    def ended(self, name, want_status, cursor_below=None):
        """The run ended with the status and left the console as found; with
        cursor_below (a text and a count of rows), the cursor at the start of
        the row that many rows below the row showing the text."""
        machine = self.machine
        for _ in range(150):
            status, text = machine.run("cat /tmp/status 2> /dev/null")
            if status == 0:
                break
            time.sleep(0.2)
        else:
            self.fail(f"{name}: the program did not end")
            return None
        if text.strip() != str(want_status):
            self.fail(f"{name}: exit status {text.strip()}, expected {want_status}")
        for before, after, what in [("/tmp/before", "/tmp/after", "stty -g"),
                                    ("/tmp/console-before", "/tmp/console-after",
                                     "the keyboard's mode")]:
            status, text = machine.run(f"cmp {before} {after}")
            if status != 0:
                self.fail(f"{name}: {what} differs after the ending: "
                          f"{machine.output(f'cat {before} {after}')}")
        screen = machine.screen()
        if cursor_below:
            text, below = cursor_below
            rows = [row for row in range(1, screen.rows + 1) if screen.text(row).startswith(text)]
            want = (rows[-1] + below, 1) if rows else None
            if (screen.cursor_row + 1, screen.cursor_column + 1) != want:
                self.fail(f"{name}: the cursor is at row {screen.cursor_row + 1} column "
                          f"{screen.cursor_column + 1}, expected {below} below [{text}]")
        if self.vga_cursor and machine.vga_cursor() != self.cursor_before:
            self.fail(f"{name}: the cursor's scan lines are {machine.vga_cursor()}, "
                      f"were {self.cursor_before}")
        return screen

    # ---- What a screen shows.

    def expect_row(self, name, screen, row, text, runs, beyond=True):
        """Row (from 1) holds text and blanks, its first 80 cells in the
        attributes; with beyond, the terminal's cells right of them are
        blanks in 07h, as the cleared console left them."""
        width = screen.columns if beyond else 80
        want_text = text.ljust(width)
        want_attributes = attributes(runs) + "07" * (width - 80)
        if screen.text(row, width) != want_text:
            self.fail(f"{name}: row {row} is [{screen.text(row).rstrip()}], expected [{text}]")
            return False
        if screen.attribute_row(row, width) != want_attributes:
            self.fail(f"{name}: row {row} [{text}] has the attributes\n"
                      f"    {screen.attribute_row(row, width)}, expected\n    {want_attributes}")
            return False
        return True

    # ---- The tests.

    def first_screen(self):
        """The first screens, the editing keys, the key line, the hand-off."""
        machine = self.machine
        screen = self.to_new_line()
        rows = FIRST_SCREEN + [("", "07*80")] * (self.rows - len(FIRST_SCREEN))
        ok = all([self.expect_row("first screen", screen, row, text, runs)
                  for row, (text, runs) in enumerate(rows, 1)])
        if (screen.cursor_row, screen.cursor_column) != (13, 5):
            self.fail(f"first screen: the cursor at row {screen.cursor_row + 1} column "
                      f"{screen.cursor_column + 1}, expected behind \"doom \"")
            ok = False
        # The PC's cursor shapes on vgacon's 16 scan lines: the underline
        # (13 to 14) to type over, the lower half (8 to 14) to insert.
        if self.vga_cursor and machine.vga_cursor() != "0D0E":
            self.fail(f"first screen: the VGA cursor's scan lines are {machine.vga_cursor()}, "
                      "expected the underline 0D0E")
            ok = False
        if ok:
            self.say("ok   the first screen cell by cell, its attributes as the PC has them")

        # The editing keys as the console sends them: Esc (a lone ESC),
        # Home ESC [ 1 ~, Del ESC [ 3 ~, End ESC [ 4 ~, Ins ESC [ 2 ~, the
        # arrows, F1 ESC [ [ A, F5 ESC [ [ E, F12 ESC [ 24 ~, Shift+F3
        # ESC [ 25 ~, PgUp ESC [ 5 ~, Alt+X ESC x, Tab, Backspace 7Fh, Pause
        # ESC [ P (no PC key, st's Delete); Ctrl+B for the word to the left
        # (the console sends Ctrl+Left as Left).
        self.type("junk")
        self.press("esc")
        self.type("-warp 1")
        self.press("home", "delete", "pause", "end", "x", "left", "left", "insert")
        if self.vga_cursor:
            time.sleep(0.3)
            if machine.vga_cursor() != "080E":
                self.fail(f"insert mode: the VGA cursor's scan lines are {machine.vga_cursor()}, "
                          "expected the lower half 080E")
        self.type("Y")
        self.press("ctrl-b")
        self.type("Z")
        self.press("f1", "f5", "f12", "shift-f3", "pgup", "alt-x", "tab", "q", "z", "z",
                   "backspace", "backspace")
        screen = machine.wait_for("doom warp Z  q")
        if self.expect_row("editing keys", screen, 14, "doom warp Z  q", "07*80"):
            self.say("ok   the editing keys the console sends")
        self.press("ctrl-t")
        screen = machine.wait_for(KEY_LINE)
        if self.expect_row("the key line", screen, self.screen_rows, KEY_LINE, "07*80"):
            self.say("ok   the key line")
        self.press("ret")
        machine.wait_for("Hope you enjoyed that game of doom! :)")
        failures = self.failures
        screen = self.ended("the farewell", 0, ("Hope you enjoyed", 1))
        received = machine.run("cat /tmp/received")[1].strip()
        if received != "warp Z q":
            self.fail(f"hand-off: RIDAZID received [{received}]")
        if screen:
            ok = self.expect_row("the farewell", screen, 18, "the game runs with warp Z q", "07*80")
            ok = self.expect_row("the farewell", screen, 19, "Hope you enjoyed that game of doom! :)",
                                 "0F*38 07*42") and ok
            ok = self.expect_row("the farewell", screen, self.screen_rows, "", "07*80") and ok
            if ok and self.failures == failures:
                self.say("ok   the hand-off and the farewell; the console as found")

    def scrolled_screen(self):
        """The dialogue started on the last row: the rows scroll in with the
        PC's attributes."""
        prelude = (f"i=0; while [ $i -lt {self.rows - 1} ]; do echo \"shell $i\"; "
                   "i=$((i + 1)); done; printf 'shell$ '")
        machine = self.machine
        self.to_new_line(prelude)
        self.type("ab")
        self.press("ctrl-t")
        screen = machine.wait_for(KEY_LINE)
        first = self.rows - len(SCROLLED_SCREEN) + 1
        # A row the terminal scrolls in is blanked to its own last column,
        # beyond the PC's screen: only the PC's 80 columns are compared.
        ok = all([self.expect_row("scrolled", screen, row, text, runs, beyond=False)
                  for row, (text, runs) in enumerate(SCROLLED_SCREEN, first)])
        # Above the dialogue the shell's lines, scrolled up with it.
        scrolled = self.rows - 1 - (first - 1)
        ok = all([self.expect_row("scrolled", screen, row, f"shell {row - 1 + scrolled}", "07*80")
                  for row in range(1, first)]) and ok
        if ok:
            self.say("ok   the dialogue from the last row: each row scrolled in as the PC has it")
        # A character deleted mid-line moves the rest along the row, before
        # the blanks the scroll left there in the ruler's colour.
        self.type("cdefghijklmnop")
        self.press(*["left"] * 10, "delete")
        screen = machine.wait_for("doom abcdefhijklmnop")
        if self.expect_row("Del in the line", screen, self.rows - 1, "doom abcdefhijklmnop",
                           "07*21 0B*59", beyond=False):
            self.say("ok   a character deleted in the line, the row's blanks kept as the PC has them")
        self.press("ret")
        machine.wait_for("Hope you enjoyed")
        self.ended("scrolled", 0, ("Hope you enjoyed", 1))

    def endings(self):
        """The other endings, each leaving the console as found."""
        machine = self.machine
        failures = self.failures
        self.start("-warp 1")
        machine.wait_for("Would you like to run DOOM?")
        self.press("n")
        self.ended("the answer n", 0, ("Would you like to run DOOM?", 2))

        self.to_new_line()
        self.type("ab")
        self.press("ctrl-c")
        machine.wait_for("Hit any key to return to system")
        if not machine.screen().shows("doom ab*Break*"):
            self.fail("Ctrl+C: no break report behind the line")
        self.press("spc")
        self.ended("Ctrl+C in the line", 1, ("Hit any key", 1))

        self.start("-warp 1", environment="COMSPEC=/no-such-interpreter")
        machine.wait_for("Would you like to run DOOM?")
        self.press("y")
        machine.wait_for("Would you like to modify")
        self.press("n")
        machine.wait_for("Hit any key to return to system")
        if not machine.screen().shows("Illegal function call"):
            self.fail("failure report: no message")
        self.press("spc")
        self.ended("the failure report", 5, ("Hit any key", 1))

        self.start("-warp 1")
        machine.wait_for("Would you like to run DOOM?")
        machine.output("kill -TERM $(pidof corvane)")
        self.ended("SIGTERM", 143)
        if self.failures == failures:
            self.say("ok   the answer n, Ctrl+C, a failure report and SIGTERM leave the console "
                     "as found")

    def run(self):
        try:
            self.first_screen()
            self.scrolled_screen()
            self.endings()
        except Failure as failure:
            self.fail(str(failure))
        finally:
            self.machine.close()


def main():
    kernel, initrd, work = sys.argv[1:4]
    tests = []
    errors = []

    def boot_and_run(console):
        try:
            test = ConsoleTest(work, kernel, initrd, console)
        except Failure as failure:
            errors.append(f"FAIL {console[0]}: the machine did not start: {failure}")
            return
        tests.append(test)
        test.run()

    threads = [threading.Thread(target=boot_and_run, args=(console,)) for console in CONSOLES]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for test in tests:
        print("\n".join(test.lines))
    print("\n".join(errors))
    failures = len(errors) + sum(test.failures for test in tests)
    if failures:
        print(f"{failures} failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
