#!/usr/bin/env python3
"""What a cursor position query costs Corvane on a terminal that never answers.

Runs PROGRAM -warp 1 on a pseudo-terminal of 80x25 played by this script
(and, answering, on one of 200x60 with the cursor on its last row),
answers y and n (run the game, keep the command line) and prints two times in
milliseconds: from the start to the first question, and from the n to the
farewell (the command, a RIDAZID that only echoes, included). Three terminals:
one that answers the cursor position query, one that answers nothing, and one
named dumb (TERM=dumb), which should be asked nothing.

Usage: bench/cursor_query.py PATH-TO-CORVANE
"""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time


def run(program, term, answers, bin_dir, rows=25, columns=80):
    master, side = pty.openpty()
    fcntl.ioctl(side, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    environment = {"PATH": bin_dir + ":/usr/bin:/bin", "TERM": term, "LANG": "C.UTF-8"}
    started = time.monotonic()
    child = os.fork()
    if child == 0:
        os.setsid()
        fcntl.ioctl(side, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(side, fd)
        os.close(master)
        os.execve(program, [program, "-warp", "1"], environment)
    os.close(side)
    shown = b""
    asked = 0

    def until(text, limit_s=10):
        nonlocal shown, asked
        deadline = time.monotonic() + limit_s
        while text not in shown:
            left = deadline - time.monotonic()
            if left <= 0:
                raise SystemExit("never saw %r" % text)
            ready, _, _ = select.select([master], [], [], left)
            if not ready:
                continue
            try:
                got = os.read(master, 4096)
            except OSError:
                raise SystemExit("the program ended before %r" % text)
            before = shown.count(b"\x1b[6n")
            shown += got
            new = shown.count(b"\x1b[6n") - before
            asked += new
            if answers and new:
                # The cursor on the first row, as after clear, or on the
                # last, as below the text of a tall terminal.
                row = 1 if rows == 25 else rows
                os.write(master, b"\x1b[%d;1R" % row * new)
        return time.monotonic()

    first_question = until(b"run DOOM?") - started
    os.write(master, b"y")
    until(b"modify")
    sent = time.monotonic()
    os.write(master, b"n")
    farewell = until(b"Hope you enjoyed") - sent
    os.waitpid(child, 0)
    os.close(master)
    return first_question * 1000, farewell * 1000, asked


def main():
    program = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as bin_dir:
        ridazid = os.path.join(bin_dir, "RIDAZID")
        with open(ridazid, "w") as script:
            script.write('#!/bin/sh\necho "the game runs with $*"\n')
        os.chmod(ridazid, 0o755)
        print("%-44s %14s %16s %8s" % ("", "to the question", "n to the farewell", "queries"))
        for name, term, answers, rows, columns in (
                ("a terminal that answers", "xterm-256color", True, 25, 80),
                ("  one of 200x60, the cursor on its last row", "xterm-256color", True, 60, 200),
                ("a terminal that never answers", "xterm-256color", False, 25, 80),
                ("TERM=dumb", "dumb", False, 25, 80)):
            runs = [run(program, term, answers, bin_dir, rows, columns) for _ in range(3)]
            question = sorted(r[0] for r in runs)[1]
            farewell = sorted(r[1] for r in runs)[1]
            print("%-44s %12.1f ms %14.0f ms %8d" % (name, question, farewell, runs[0][2]))


if __name__ == "__main__":
    main()
