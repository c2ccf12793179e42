// The places in the PC's memory that Corvane reads and writes by offset: the
// BIOS data area and the program segment prefix.
#pragma once

#include <cstdint>

namespace corvane {

// The BIOS data area, at 0040:0000h.
namespace bios_data {
inline constexpr uint16_t segment = 0x0040;
inline constexpr uint16_t equipment = 0x0010;         // bits 4-5: the display at power-on
inline constexpr uint16_t regen_length = 0x004C;      // bytes per page
inline constexpr uint16_t page_start = 0x004E;        // offset of the active page
inline constexpr uint16_t cursor_positions = 0x0050;  // a word a page: row, then column
inline constexpr uint16_t break_flag = 0x0071;        // bit 7 set on every Ctrl-Break
inline constexpr uint16_t display_switches = 0x0088;  // the EGA's switches
inline constexpr uint16_t keyboard_flags = 0x0096;    // bit 4: an enhanced keyboard
}  // namespace bios_data

// The program segment prefix, at the PSP's segment.
namespace psp {
inline constexpr uint16_t memory_top = 0x0002;   // the paragraph past the program's memory
inline constexpr uint16_t environment = 0x002C;  // the environment block's segment
inline constexpr uint16_t tail_start = 0x0081;   // the command tail, behind its count
inline constexpr uint16_t tail_last = 0x00FF;    // the tail area ends here
}  // namespace psp

}  // namespace corvane
