// The console around the hand-off and at the end: the output position taken
// from the BIOS after a command, the failure report's line ends, the last row
// blanked, and the screen put back as it was found.
#include "console/screen_end.h"

#include "console/cursor.h"
#include "console/output.h"
#include "console/video.h"

namespace corvane {

void resume_after_hand_off(Runtime& rt) {
    Console& con = rt.console;
    // INT 10h function 03h: the command left the cursor where it wanted.
    const Pc::CursorState cursor = rt.pc.read_cursor(con.page);
    con.row = uint8_t(cursor.row < con.rows ? cursor.row + 1 : con.rows);
    con.column = uint8_t(cursor.column < con.columns ? cursor.column + 1 : con.columns);
    con.shape_known = false;  // the command may have shaped the cursor itself
    hide_cursor(rt);
    if (con.row == con.rows) line_end(rt);
}

void report_line_end(Runtime& rt) {
    Console& con = rt.console;
    const uint8_t last_row = uint8_t(con.rows - 1);
    if (con.row < last_row)
        ++con.row;
    else
        con.row = last_row;
    con.column = 1;
    con.redirected_column = 1;
}

void blank_last_row(Runtime& rt) {
    ensure_in_use(rt);
    Console& con = rt.console;
    // INT 10h functions 02h and 09h: W blanks from column 1 of row R.
    rt.pc.set_cursor_position(con.page, uint8_t(con.rows - 1), 0);
    rt.pc.write_char_attribute(con.page, ' ', con.attribute, con.columns);
    move_hardware_cursor(rt);
}

void restore_screen(Runtime& rt) {
    Console& con = rt.console;
    if (!con.in_use) return;
    Pc& pc = rt.pc;
    // The screen's contents stay. A mode set when the screen was taken over is
    // not undone: the dialogue itself never changes the mode, and setting the
    // found mode again would clear the farewell away.
    if (con.palette_set) pc.set_all_palette(con.palette);  // INT 10h function 10h, AL = 02h
    pc.select_page(con.found_page);                        // INT 10h function 05h
    con.page = con.found_page;
    if (rt.input.key_line) blank_last_row(rt);
    move_hardware_cursor(rt);
    set_cursor_shape(rt, con.found_shape);
}

}  // namespace corvane
