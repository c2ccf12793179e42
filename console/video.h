// The console's own access to the screen: cells in video memory (with the
// retrace wait a CGA needs), the BIOS data area's cursor word and the scroll of
// the text view. Shared by the console's output files only.
#pragma once

#include <cstdint>

#include "console/screen_setup.h"
#include "system/runtime.h"

namespace corvane {

inline constexpr uint8_t mode_monochrome = 7;  // BIOS mode 7: monochrome 80x25 text

// Takes the screen over at the first operation that touches it.
inline void ensure_in_use(Runtime& rt) {
    if (!rt.console.in_use) take_over_screen(rt);
}

// Writes count cells (character, attribute pairs) into the page in use from
// row and column (from 1) on.
void write_cells(Runtime& rt, uint8_t row, uint8_t column, const uint8_t* cells, uint8_t count);
// The BIOS data area's cursor word of the page in use, row and column from 1.
void set_bios_cursor(Runtime& rt, uint8_t row, uint8_t column);
// INT 10h function 06h over the text view, rows 1 to R - 1, in the attribute
// in force; 0 lines clears it.
void scroll_text_view(Runtime& rt, uint8_t lines);
// The hardware cursor to the output position, without taking the screen over.
void move_hardware_cursor(Runtime& rt);

}  // namespace corvane
