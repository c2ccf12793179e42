// A minimal keyboard: the terminal on standard input, read byte by byte in raw
// mode, each byte taken as the PC key that types it.
#pragma once

#include <cstdint>
#include <vector>

namespace corvane::posix {

// The BIOS keystroke word for one byte from the terminal.
uint16_t keystroke_of_byte(uint8_t byte);

// True when standard input is a terminal, so keys can come at all.
bool keyboard_present();

// Raw mode on standard input (no echo, no line editing, no signal keys), and
// back to the mode found. Both may be called any number of times; the mode
// found is also put back when the program is ended by a signal.
void enter_raw_mode();
void leave_raw_mode();

// The emulated PC's key source: appends the keys that have arrived, waiting a
// short while (or, with wait, until one comes); false when no key can come.
bool read_terminal_keys(std::vector<uint16_t>& keys, bool wait);

}  // namespace corvane::posix
