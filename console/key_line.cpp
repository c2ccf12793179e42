// The key line on the screen's last row: one cell of 8 columns for each
// function key, numbered, with blank labels since no key carries a text.
#include "console/key_line.h"

#include "console/cursor.h"
#include "console/output.h"
#include "console/screen_end.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint8_t cell_width = 8;

void write_key_cells(Runtime& rt) {
    Console& console = rt.console;
    console.row = console.rows;
    console.column = 1;
    const uint8_t keys = uint8_t(console.columns / cell_width);
    for (uint8_t key = 1; key <= keys; ++key) {
        uint8_t written = 0;
        if (key >= 10) {
            write_glyph(rt, uint8_t('0' + key / 10));
            ++written;
        }
        write_glyph(rt, uint8_t('0' + key % 10));
        ++written;
        // The label area and the blank that closes the cell.
        for (; written < cell_width; ++written) write_glyph(rt, ' ');
    }
}

}  // namespace

void draw_key_line(Runtime& rt) {
    Console& console = rt.console;
    const uint8_t row = console.row;
    const uint8_t column = console.column;
    hide_cursor(rt);
    if (rt.input.key_line)
        write_key_cells(rt);
    else
        blank_last_row(rt);
    console.row = row;
    console.column = column;
    place_cursor(rt);
}

}  // namespace corvane
