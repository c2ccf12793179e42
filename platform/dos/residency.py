#!/usr/bin/env python3
"""Which parts of CORVANE.COM must stay resident while the command runs.

    residency.py place ELF MAP DIRECTORY   write DIRECTORY/resident_text.ld and
                                           resident_rodata.ld for the second link
    residency.py check ELF MAP             fail unless everything that can run
                                           or be read after the command started
                                           is resident
    residency.py explain ELF MAP           what is needed after it, and why

ELF is linked with --emit-relocs (corvane.ld); MAP is its linker map. The
units are the input sections the map lists: with -ffunction-sections and
-fdata-sections each function and each table is one. What is needed once the
command has started:

- The code after the call that loads and executes the command, that is: all
  of DosPc::load_and_execute, and in each function that calls it (directly or
  through calls that return) the code from behind that call on, followed
  instruction by instruction. A call to a function that never returns ends a
  path; so does the end of the function.
- Every function whose address is taken as a value anywhere (an immediate or
  lea): a vector, a handler, a pointer kept in the program's state can lead
  there at any time. Except one that loads and executes the command and
  never returns (the hand-off, which the program enters once through a
  pointer to go on on a stack of its own): it is followed from behind the
  call as the callers above are. Every vtable. Constant data is needed only as below: the
  program's state keeps no pointer to a table or text of the program (its
  texts live in the string space), and pointers read from a table by
  transient code are taken to be used there, not kept.
- Not a function placed in .text.before_command (CORVANE_BEFORE_COMMAND),
  nor constant data in .rodata.before_command: the program makes sure that
  they are used before the first command only.
- The fixed data and the assembly units, which are resident anyway (but for
  the start-up code, in .start_up behind the transient part, which runs only
  at start, and the jump to it at the entry).
- Whatever a needed unit refers to: the calls and jumps it makes, the tables
  and texts it reads, the pointers a needed table holds.

The transient part is overwritten with bytes that end the program before the
command is started (DosPc::load_and_execute), so what this misses fails at
once in the tests that go through every ending after the command.
"""
import re
import subprocess
import sys

KINDS = ('.text', '.rodata', '.data', '.bss')
# What the program runs or reads before the first command only.
BEFORE_COMMAND = ('.text.before_command', '.rodata.before_command')


def fail(message):
    sys.stderr.write('residency.py: %s\n' % message)
    sys.exit(1)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class Unit:
    def __init__(self, name, start, size):
        self.name = name
        self.start = start
        self.end = start + size
        self.code = name == '.text' or name.startswith('.text.')
        self.insns = []      # (address, next address, kind, target, text)
        self.refs = []       # (location, target, absolute)


def read_units(map_path):
    """Input sections from the map: name, address, size."""
    units = []
    lines = open(map_path).read().split('\n')
    in_memory_map = False
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith('Linker script and memory map'):
            in_memory_map = True
        m = re.match(r'^ (\.[^\s]+)(?:\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+\S.*)?$', line)
        if in_memory_map and m and m.group(1).startswith(KINDS) and not m.group(1).startswith('.rel'):
            name = m.group(1)
            if m.group(2) is None:
                n = re.match(r'^\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+\S', lines[i + 1] if i + 1 < len(lines) else '')
                if not n:
                    i += 1
                    continue
                start, size = int(n.group(1), 16), int(n.group(2), 16)
                i += 1
            else:
                start, size = int(m.group(2), 16), int(m.group(3), 16)
            if size > 0:
                units.append(Unit(name, start, size))
        i += 1
    units.sort(key=lambda u: u.start)
    return units


def read_sections(elf):
    """Allocated sections: name, address, file offset, size, type."""
    sections = []
    for line in run('readelf', '-SW', elf).split('\n'):
        m = re.match(r'^\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)', line)
        if m and m.group(1) in ('.text', '.rodata', '.data', '.transient', '.start_up', '.bss'):
            sections.append((m.group(1), int(m.group(3), 16), int(m.group(4), 16),
                             int(m.group(5), 16), m.group(2)))
    return sections


class Image:
    def __init__(self, elf, map_path):
        self.units = read_units(map_path)
        self.sections = read_sections(elf)
        self.bytes = open(elf, 'rb').read()
        self.starts = [u.start for u in self.units]
        self.read_relocations(elf)
        self.read_code(elf)

    def unit_at(self, address):
        lo, hi = 0, len(self.units)
        while lo < hi:
            mid = (lo + hi) // 2
            if self.units[mid].start <= address:
                lo = mid + 1
            else:
                hi = mid
        if lo > 0 and address < self.units[lo - 1].end:
            return self.units[lo - 1]
        return None

    def string_group(self, unit):
        strings = sorted((u for u in self.units if '.str' in u.name and not u.code),
                         key=lambda u: u.start)
        groups = []
        for u in strings:
            if groups and u.start <= max(g.end for g in groups[-1]):
                groups[-1].append(u)
            else:
                groups.append([u])
        return next(g for g in groups if unit in g)

    def word(self, address, size):
        for name, start, offset, length, kind in self.sections:
            if kind != 'NOBITS' and start <= address and address + size <= start + length:
                at = offset + address - start
                return int.from_bytes(self.bytes[at:at + size], 'little')
        fail('no bytes at %#x' % address)

    def read_relocations(self, elf):
        widths = {'R_386_32': (4, True), 'R_386_16': (2, True), 'R_386_8': (1, True),
                  'R_386_PC32': (4, False), 'R_386_PC16': (2, False), 'R_386_PC8': (1, False)}
        # Symbols of the linker script (sizes, paragraph counts, the bounds
        # of the parts): no reference to a unit.
        constants = set()
        for line in run('readelf', '-sW', elf).split('\n'):
            fields = line.split()
            if len(fields) >= 8 and (fields[6] == 'ABS' or fields[7].startswith('__')):
                constants.add(fields[7])
        count = 0
        for line in run('readelf', '-rW', elf).split('\n'):
            m = re.match(r'^([0-9a-f]{8})\s+[0-9a-f]+\s+(R_386_\w+)\s+[0-9a-f]+\s+(\S+)', line)
            if not m:
                continue
            location, kind = int(m.group(1), 16), m.group(2)
            if m.group(3) in constants:
                continue
            if kind not in widths:
                fail('relocation %s at %#x' % (kind, location))
            width, absolute = widths[kind]
            value = self.word(location, width)
            if absolute:
                target = value
            else:
                target = (value + location + width) & ((1 << (8 * width)) - 1)
            unit = self.unit_at(location)
            if unit:
                unit.refs.append((location, target, absolute))
                count += 1
        if count == 0:
            fail('no relocations in %s (linked without --emit-relocs?)' % elf)

    def read_code(self, elf):
        text = run('objdump', '-d', '-m', 'i8086', '-w', '--no-show-raw-insn', elf)
        insns = []
        for line in text.split('\n'):
            m = re.match(r'^\s*([0-9a-f]+):\s+(.*)$', line)
            if m:
                insns.append((int(m.group(1), 16), m.group(2).split('#')[0].strip()))
        for i, (address, body) in enumerate(insns):
            unit = self.unit_at(address)
            if unit is None or not unit.code:
                continue
            following = insns[i + 1][0] if i + 1 < len(insns) else address + 1
            if following <= address or following > unit.end:
                following = unit.end
            parts = body.split(None, 1)
            mnemonic = parts[0] if parts else ''
            operands = parts[1] if len(parts) > 1 else ''
            while mnemonic in ('data16', 'addr16', 'data32', 'addr32', 'cs', 'ds', 'es', 'ss',
                               'fs', 'gs', 'rep', 'repz', 'repnz', 'lock') and operands:
                parts = operands.split(None, 1)
                mnemonic = parts[0]
                operands = parts[1] if len(parts) > 1 else ''
            target = None
            direct = re.match(r'^(?:0x)?([0-9a-f]+)(?:\s+<.*>)?$', operands)
            if mnemonic.startswith(('ret', 'lret', 'iret')):
                kind = 'ret'
            elif mnemonic in ('ud2', 'ud2a'):
                kind = 'stop'
            elif mnemonic.startswith('jmp') or mnemonic.startswith('ljmp'):
                if direct and not mnemonic.startswith('ljmp'):
                    kind, target = 'jmp', int(direct.group(1), 16)
                else:
                    kind = 'indirect-jmp'
            elif mnemonic.startswith('call') or mnemonic.startswith('lcall'):
                if direct and not mnemonic.startswith('lcall'):
                    kind, target = 'call', int(direct.group(1), 16)
                else:
                    kind = 'indirect-call'
            elif re.match(r'^(j[a-z]+|loop[a-z]*|jcxz|jecxz)$', mnemonic):
                if not direct:
                    fail('branch without a target at %#x: %s' % (address, body))
                kind, target = 'branch', int(direct.group(1), 16)
            else:
                kind = 'value' if ('$' in operands or mnemonic.startswith('lea')) else 'plain'
            unit.insns.append((address, following, kind, target, body))


def code_flow(image, unit, start, returns):
    """The instructions of a unit reached from start: (visited addresses,
    whether it returns, units it leaves to, whether the flow was lost)."""
    by_address = {insn[0]: insn for insn in unit.insns}
    seen = set()
    todo = [start]
    returned = False
    left_to = []
    lost = False
    while todo:
        address = todo.pop()
        if address in seen or not (unit.start <= address < unit.end):
            continue
        insn = by_address.get(address)
        if insn is None:
            lost = True
            continue
        seen.add(address)
        _, following, kind, target, _ = insn
        if kind == 'ret':
            returned = True
        elif kind == 'stop':
            pass
        elif kind == 'indirect-jmp':
            lost = True
            returned = True
        elif kind == 'jmp':
            if unit.start <= target < unit.end:
                todo.append(target)
            else:
                other = image.unit_at(target)
                left_to.append(other)
                if other is None or returns.get(other.name + '@%x' % other.start, True):
                    returned = True
        elif kind == 'branch':
            todo.append(target)
            todo.append(following)
        elif kind == 'call':
            other = image.unit_at(target)
            if unit.start <= target < unit.end:
                todo.append(following)
            elif other is None or returns.get(other.name + '@%x' % other.start, True):
                todo.append(following)
        else:
            todo.append(following)
    return seen, returned, left_to, lost


def referred(image, target, absolute, how):
    """The units a reference may mean: the one at the address; for an
    address taken as a value (or held in a table), also the one it ends (a
    pointer to the end of a table); where a table is read with an index
    added, also those starting a few bytes further on (table - 2 for an index
    from 1); for an address between units, the one just behind it."""
    unit = image.unit_at(target)
    found = [unit] if unit else []
    if unit is not None and '.str' in unit.name:
        # Merged strings: the link keeps one copy of each text, where it
        # likes, in the run of string sections it merges; a reference to
        # one of them may mean any.
        found = image.string_group(unit)
    if absolute:
        reach = 8 if 'indexed' in how else (16 if unit is None else 0)
        for u in image.units:
            if u.code:
                continue
            ends_here = u.end == target and ('value' in how or how == 'data')
            if ends_here or target < u.start <= target + reach:
                found.append(u)
    return found


def how_referred(unit, location):
    """How the instruction holding a reference uses it: 'value' (an
    immediate or lea) and/or 'indexed' (a register added), else 'plain';
    'data' in a table."""
    if not unit.code:
        return 'data'
    for address, following, kind, _, text in unit.insns:
        if address <= location < following:
            ways = ['value'] if kind == 'value' else []
            if re.search(r'\(%', text):
                ways.append('indexed')
            return ' '.join(ways) or 'plain'
    return 'plain'


def key(unit):
    return unit.name + '@%x' % unit.start


def needed_units(image):
    code_units = [u for u in image.units if u.code]
    # Which functions can return, from nothing returning up.
    returns = {}
    for u in code_units:
        returns[key(u)] = u.name == '.text'  # the assembly: taken to return
    changed = True
    while changed:
        changed = False
        for u in code_units:
            if returns[key(u)]:
                continue
            _, returned, _, _ = code_flow(image, u, u.start, returns)
            if returned:
                returns[key(u)] = True
                changed = True

    executes = [u for u in code_units if 'load_and_execute' in u.name]
    if len(executes) != 1:
        fail('%d units load and execute the command' % len(executes))
    # The functions whose frames are live across the call, with the places
    # where they go on once it returns.
    chain = {key(executes[0]): executes[0]}
    goes_on = {}
    changed = True
    while changed:
        changed = False
        for u in code_units:
            for address, following, kind, target, _ in u.insns:
                if kind not in ('call', 'jmp') or target is None:
                    continue
                other = image.unit_at(target)
                if other is None or other is u or key(other) not in chain:
                    continue
                if kind == 'call' and not returns[key(other)]:
                    continue
                if kind == 'call' and following not in goes_on.setdefault(key(u), set()):
                    goes_on[key(u)].add(following)
                    changed = True
                if key(u) not in chain:
                    chain[key(u)] = u
                    changed = True

    values = set()
    for u in image.units:
        for location, target, absolute in u.refs:
            if not absolute:
                continue
            if u.code:
                insn = next((i for i in u.insns if i[0] <= location < i[1]), None)
                other = image.unit_at(target)
                if insn is not None and insn[2] == 'value' and other is not None and other.code \
                        and other is not u:
                    values.add(key(other))
            elif u.name.startswith('.data'):
                for other in referred(image, target, True, 'data'):
                    values.add(key(other))
    # A caller through a pointer cannot be followed; one that never comes
    # back (the hand-off, which goes on on a stack of its own) needs none.
    for name in list(chain):
        if name in values and returns[name]:
            fail('%s loads and executes the command and is called through a pointer' % name)

    whole = {}
    todo = []

    def need(unit, why):
        if unit is not None and unit.name.startswith(BEFORE_COMMAND):
            return  # the program makes sure it runs before the command only
        if unit is not None and key(unit) not in whole:
            whole[key(unit)] = (unit, why)
            todo.append(unit)

    need(executes[0], 'loads and executes the command')
    for u in image.units:
        if key(u) in values and key(u) in chain and not returns[key(u)]:
            pass  # the hand-off, entered once: followed from behind the call only
        elif key(u) in values:
            need(u, 'its address is taken')
        elif '_ZTV' in u.name:
            need(u, 'a vtable')
        elif u.name == '.text' or u.name.startswith(('.data', '.bss')):
            need(u, 'resident anyway')
    partly = {}
    for name, places in goes_on.items():
        u = chain[name]
        if name in whole:
            continue
        reached = set()
        for place in places:
            seen, _, left_to, lost = code_flow(image, u, place, returns)
            if lost:
                need(u, 'goes on after the command through a jump it cannot follow')
            reached |= seen
            for other in left_to:
                need(other, 'jumped to after the command from %s' % u.name)
        partly[name] = (u, reached)
    # The references of the code that runs after the command.
    for name, (u, reached) in partly.items():
        if name in whole:
            continue
        for address, following, kind, target, _ in u.insns:
            if address not in reached:
                continue
            if kind in ('call', 'jmp') and not (u.start <= target < u.end):
                need(image.unit_at(target), 'called after the command from %s' % u.name)
            for location, ref, absolute in u.refs:
                if address <= location < following:
                    for other in referred(image, ref, absolute, how_referred(u, location)):
                        need(other, 'referred to after the command from %s' % u.name)
    while todo:
        u = todo.pop()
        for location, target, absolute in u.refs:
            for other in referred(image, target, absolute, how_referred(u, location)):
                if other is not u:
                    need(other, 'referred to by %s' % u.name)
        if u.code:
            for address, following, kind, target, _ in u.insns:
                if kind in ('call', 'jmp') and not (u.start <= target < u.end):
                    need(image.unit_at(target), 'called by %s' % u.name)
    needed = dict((name, why) for name, (u, why) in whole.items())
    for name, (u, _) in partly.items():
        needed.setdefault(name, 'goes on after the command')
    return needed


def transient_range(image):
    for name, start, offset, length, kind in image.sections:
        if name == '.transient':
            return start, start + length
    return 0, 0


def place(elf, map_path, directory):
    image = Image(elf, map_path)
    needed = needed_units(image)
    text, rodata = [], []
    for u in image.units:
        if key(u) not in needed or u.name in ('.text', '.text.start', '.text.swap_out'):
            continue
        if u.name.startswith('.text.'):
            text.append(u.name)
        elif u.name.startswith('.rodata') or u.name.startswith('.data.rel.ro'):
            rodata.append(u.name)
    with open(directory + '/resident_text.ld', 'w') as out:
        out.write('*(.text)\n')
        for name in sorted(set(text)):
            out.write('*(%s)\n' % name)
    with open(directory + '/resident_rodata.ld', 'w') as out:
        for name in sorted(set(rodata)):
            out.write('*(%s)\n' % name)


def check(elf, map_path):
    image = Image(elf, map_path)
    needed = needed_units(image)
    low, high = transient_range(image)
    if high == low:
        fail('no transient part in %s' % elf)
    wrong = []
    for u in image.units:
        if key(u) in needed and u.start < high and u.end > low:
            wrong.append('%s (%s)' % (u.name, needed[key(u)]))
    # Nothing needed as a whole refers into the transient part, even where
    # no unit of the map lies (the functions that go on after the command
    # refer to it before the call, and were followed above).
    for u in image.units:
        if needed.get(key(u), 'goes on after the command') == 'goes on after the command':
            continue
        for location, target, _ in u.refs:
            other = image.unit_at(target)
            if other is not None and other.name.startswith(BEFORE_COMMAND):
                continue
            if low <= target < high:
                wrong.append('%s refers to %#x in the transient part' % (u.name, target))
    if wrong:
        fail('needed after the command but transient:\n  ' + '\n  '.join(wrong))
    resident = sum(u.end - u.start for u in image.units
                   if u.start < low and not u.name.startswith('.bss'))
    print('residency.py: %d bytes of code and constants resident, %d transient'
          % (resident, high - low))


def main():
    if len(sys.argv) == 5 and sys.argv[1] == 'place':
        place(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == 'explain':
        image = Image(sys.argv[2], sys.argv[3])
        for name, why in sorted(needed_units(image).items()):
            print('%s: %s' % (name, why))
    elif len(sys.argv) == 4 and sys.argv[1] == 'check':
        check(sys.argv[2], sys.argv[3])
    else:
        fail('usage: residency.py place ELF MAP DIRECTORY | check ELF MAP | explain ELF MAP')


main()
