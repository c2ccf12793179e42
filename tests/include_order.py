#!/usr/bin/env python3
"""The layers of Corvane's sources, as their includes show them.

The core runs one way, platform/pc.h < system/ < console/ < process/ <
launcher/: a file includes its own layer or a lower one. The one exception is
the program's state, system/runtime.h, which holds the console's state and so
includes the console headers that declare it. Beside the core, the emulated PC
knows nothing of it; the hosts (platform/posix/, platform/dos/) know the
program's entry and its state, and the POSIX host the emulated PC.

Usage: include_order.py [SOURCE_DIR]. Prints every include against the
order and exits 1 if there is one.
"""

import os
import re
import sys

CORE = ["system", "console", "process", "launcher"]

# The console's state-only headers, which the program's state holds.
RUNTIME = "system/runtime.h"
STATE_HEADERS = {"console/console.h", "console/key_reader.h", "console/line_input.h"}

# What each folder beside the core may include, besides its own files and
# platform/pc.h.
CORE_ENTRY = {"launcher/program.h", "system/runtime.h"}
BESIDE = {
    "platform/emulated": set(),
    "platform/posix": {"platform/emulated"} | CORE_ENTRY,
    "platform/dos": CORE_ENTRY,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The folder a path belongs to: a core layer, a platform folder or None."""
    if path == "platform/pc.h":
        return "platform/pc.h"
    top = path.split("/")[0]
    if top in CORE:
        return top
    for folder in BESIDE:
        if path.startswith(folder + "/"):
            return folder
    return None


def allowed(source, target):
    here = folder_of(source)
    there = folder_of(target)
    if target == "platform/pc.h" or (there == here and here != "platform/pc.h"):
        return True
    if there is None or here == "platform/pc.h":
        return False
    if here in CORE:
        if source == RUNTIME and target in STATE_HEADERS:
            return True
        return there in CORE and CORE.index(there) < CORE.index(here)
    return there in BESIDE[here] or target in BESIDE[here]


def resolve(source, name, root):
    """The include's path from the source folder: relative to the including
    file when it is there, else from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(name)


def sources(root):
    folders = CORE + ["platform"]
    for folder in folders:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp", ".S")):
                    yield os.path.relpath(os.path.join(directory, name), root)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    wrong = 0
    for source in sorted(sources(root)):
        with open(os.path.join(root, source), encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                # The DOS build's own platform/pc.h, which stands in for the
                # interface, includes the real PC's.
                if source.startswith("platform/dos/direct/"):
                    continue
                target = resolve(source, match.group(1), root)
                if not allowed(source, target):
                    print(f"{source}:{number}: includes {target}, against the layers")
                    wrong += 1
    if wrong:
        print(f"{wrong} includes against the layers: platform/pc.h < system/ < console/ "
              "< process/ < launcher/", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
