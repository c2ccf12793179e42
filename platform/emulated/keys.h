// BIOS keystroke words by name, for scripted keyboards: (scan code << 8) | character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::emulated::keys {

// The keystroke a US keyboard gives for a printable ASCII character or a
// control character (Enter 0Dh, Esc 1Bh, Backspace 08h, Tab 09h, Ctrl+letter).
uint16_t of_char(uint8_t character);
// A run of typed text, one keystroke per byte.
std::vector<uint16_t> text(const std::string& characters);

inline constexpr uint16_t enter = 0x1C0D;
inline constexpr uint16_t escape = 0x011B;
inline constexpr uint16_t backspace = 0x0E08;
inline constexpr uint16_t tab = 0x0F09;
inline constexpr uint16_t ctrl_c = 0x2E03;
inline constexpr uint16_t ctrl_break = 0x0000;
inline constexpr uint16_t up = 0x4800;
inline constexpr uint16_t down = 0x5000;
inline constexpr uint16_t left = 0x4B00;
inline constexpr uint16_t right = 0x4D00;
inline constexpr uint16_t home = 0x4700;
inline constexpr uint16_t end = 0x4F00;
inline constexpr uint16_t insert = 0x5200;
inline constexpr uint16_t del = 0x5300;
inline constexpr uint16_t page_up = 0x4900;
inline constexpr uint16_t page_down = 0x5100;
inline constexpr uint16_t ctrl_left = 0x7300;
inline constexpr uint16_t ctrl_right = 0x7400;
inline constexpr uint16_t ctrl_end = 0x7500;
inline constexpr uint16_t ctrl_home = 0x7700;
inline constexpr uint16_t ctrl_page_down = 0x7600;
inline constexpr uint16_t shift_tab = 0x0F00;
inline constexpr uint16_t f1 = 0x3B00;
inline constexpr uint16_t f10 = 0x4400;
inline constexpr uint16_t f11 = 0x8500;
inline constexpr uint16_t f12 = 0x8600;
inline constexpr uint16_t alt_x = 0x2D00;
inline constexpr uint16_t alt_a = 0x1E00;
// Enhanced keyboard: the grey keys with E0h, and keys only it recognises.
inline constexpr uint16_t grey_left = 0x4BE0;
inline constexpr uint16_t ctrl_up = 0x8D00;
inline constexpr uint16_t alt_escape = 0x0100;

}  // namespace corvane::emulated::keys
