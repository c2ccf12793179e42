"""A Linux machine in QEMU for the console tests: Debian's kernel and the
tests' initramfs, a control shell on the serial port (one command a line,
each answered by its output and a line "@@ STATUS"), keys pressed through
QEMU's monitor, and the console's cells and attributes read from
/dev/vcsa1."""

import os
import re
import signal
import socket
import subprocess
import time

# Each boot ends within this many seconds, whatever the test does.
BOOT_TIMEOUT_S = 240


class Failure(Exception):
    """The machine did not do what was asked of it in time."""


class Screen:
    """The console's screen as /dev/vcsa1 gives it: its size, the cursor
    (row and column from 0) and a (character, attribute) pair per cell."""

    def __init__(self, data):
        self.rows, self.columns, self.cursor_column, self.cursor_row = data[0:4]
        cells = data[4:]
        self.characters = cells[0::2]
        self.attributes = cells[1::2]
        if len(self.characters) != self.rows * self.columns:
            raise Failure(f"/dev/vcsa1 gave {len(data)} bytes for {self.rows}x{self.columns}")

    def text(self, row, width=None):
        """Row (from 1) as text, its first width cells."""
        start = (row - 1) * self.columns
        codes = self.characters[start:start + (width or self.columns)]
        return "".join(chr(c) if 32 <= c < 127 else "?" for c in codes)

    def attribute_row(self, row, width=None):
        """The attributes of row (from 1), two hexadecimal digits each."""
        start = (row - 1) * self.columns
        return "".join(f"{a:02X}" for a in self.attributes[start:start + (width or self.columns)])

    def shows(self, text):
        return any(text in self.text(row) for row in range(1, self.rows + 1))

    def dump(self):
        return "\n".join(f"    {row:2} {self.text(row)}\n       {self.attribute_row(row)}"
                         for row in range(1, self.rows + 1))


class Machine:
    """One boot; work is a directory of its own for the sockets and the log."""

    def __init__(self, work, kernel, initrd, append, options):
        self.work = work
        self.serial_path = os.path.join(work, "serial")
        self.monitor_path = os.path.join(work, "monitor")
        self.log = open(os.path.join(work, "qemu.log"), "wb")
        # The serial port's socket is waited for before the machine starts,
        # so that nothing the control shell writes is lost.
        self.process = subprocess.Popen(
            ["timeout", "-k", "5", str(BOOT_TIMEOUT_S), "qemu-system-x86_64", "-accel", "tcg",
             "-m", "256", "-display", "none", "-no-reboot", "-nic", "none",
             "-kernel", kernel, "-initrd", initrd, "-append", append,
             "-chardev", f"socket,id=control,path={self.serial_path},server=on,wait=on",
             "-serial", "chardev:control",
             "-monitor", f"unix:{self.monitor_path},server=on,wait=off"] + options,
            stdout=self.log, stderr=subprocess.STDOUT)
        self.serial = self._connect(self.serial_path)
        self.monitor = self._connect(self.monitor_path)
        self.pending = b""
        self._until(self.serial, b"@@ ready\n", 120)
        self._until(self.monitor, b"(qemu) ", 10)

    def _connect(self, path):
        deadline = time.monotonic() + 30
        while True:
            try:
                connection = socket.socket(socket.AF_UNIX)
                connection.connect(path)
                return connection
            except OSError:
                connection.close()
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise Failure(f"QEMU did not open {os.path.basename(path)}: {self.log_tail()}")
                time.sleep(0.05)

    def _until(self, connection, end, timeout_s):
        """What the connection sends up to and including end."""
        deadline = time.monotonic() + timeout_s
        while end not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"waited {timeout_s} s for {end!r}; got {self.pending[-200:]!r}")
            connection.settimeout(left)
            try:
                part = connection.recv(65536)
            except socket.timeout:
                continue
            if not part:
                raise Failure(f"the machine went away: {self.log_tail()}")
            self.pending += part
        at = self.pending.index(end) + len(end)
        text, self.pending = self.pending[:at], self.pending[at:]
        return text

    def run(self, command, timeout_s=30):
        """Runs a command in the control shell: its status and output."""
        self.serial.sendall(command.encode() + b"\n")
        text = self._until(self.serial, b"\n@@ ", timeout_s)
        status = self._until(self.serial, b"\n", timeout_s)
        return int(status), text[:-len(b"\n@@ ")].decode(errors="replace")

    def output(self, command):
        status, text = self.run(command)
        if status != 0:
            raise Failure(f"[{command}] ended with {status}: {text}")
        return text

    def monitor_command(self, command):
        self.monitor.sendall(command.encode() + b"\n")
        saved, self.pending = self.pending, b""
        try:
            return self._until(self.monitor, b"(qemu) ", 10).decode(errors="replace")
        finally:
            self.pending = saved

    def keys(self, *names):
        """Presses each key (QEMU's names: "y", "ret", "shift-f3") in turn,
        each given time to be read."""
        for name in names:
            self.monitor_command(f"sendkey {name}")
            time.sleep(0.15)

    def type(self, text):
        """Types text of letters, digits, blanks and minus signs."""
        names = {" ": "spc", "-": "minus"}
        self.keys(*[names.get(c, f"shift-{c.lower()}" if c.isupper() else c) for c in text])

    def screen(self):
        hex_text = self.output("od -An -v -tx1 /dev/vcsa1")
        return Screen(bytes.fromhex("".join(hex_text.split())))

    def wait_for(self, text, timeout_s=60):
        """The screen once a row shows text and it has stopped changing."""
        deadline = time.monotonic() + timeout_s
        previous = None
        while time.monotonic() < deadline:
            now = self.screen()
            if now.shows(text) and previous is not None and \
                    now.characters == previous.characters and \
                    now.attributes == previous.attributes:
                return now
            previous = now
            time.sleep(0.2)
        raise Failure(f"the screen never showed [{text}]:\n{previous.dump() if previous else ''}")

    def vga_register(self, index):
        """A register of the VGA's CRT controller, read through QEMU's
        monitor: 0Ah and 0Bh are the cursor's first and last scan line."""
        self.monitor_command(f"o /b 0x3d4 {index:#x}")
        answer = self.monitor_command("i /b 0x3d5")
        found = re.findall(r"\] = 0x([0-9a-f]+)", answer)
        if not found:
            raise Failure(f"no answer from the VGA port: {answer!r}")
        return int(found[-1], 16)

    def vga_cursor(self):
        """The vgacon cursor as the VGA shows it: first and last scan line,
        bit 5 of the first set where it is switched off."""
        return f"{self.vga_register(0x0A):02X}{self.vga_register(0x0B):02X}"

    def log_tail(self):
        self.log.flush()
        with open(os.path.join(self.work, "qemu.log"), "rb") as log:
            return log.read()[-400:].decode(errors="replace")

    def close(self):
        """The machine powered off, or ended by its process id."""
        try:
            self.serial.sendall(b"poweroff -f\n")
            self.process.wait(timeout=20)
        except (OSError, subprocess.TimeoutExpired):
            pass
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait()
        for connection in (self.serial, self.monitor):
            connection.close()
        self.log.close()
