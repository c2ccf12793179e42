// Writing strings to the console: the fit rule, one character at a time with
// the pending wrap, the control codes, the new line that scrolls only the text
// view, the fast path into video memory, and output to a redirected handle 1.
#include "console/output.h"

#include "console/cursor.h"
#include "console/screen_end.h"
#include "console/video.h"

namespace corvane {
namespace {

constexpr uint16_t standard_output = 1;
constexpr uint8_t screen_tab_width = 8;  // tab stops at columns 8n + 1 of the screen

// What a code below 20h does when print_text or print_line writes it.
enum class Control : uint8_t {
    glyph,      // shown as the character set's glyph, like a printable character
    beep,       // DOS function 06h with 07h; the position stays
    tab,        // blanks up to the next column 8n + 1
    new_line,   // column 1 of the next row, scrolling the text view
    home,       // row 1, column 1
    form_feed,  // the text view and the last row blanked, then home
    right,      // one cell right, on to the next row, never scrolling
    left,       // one cell left, back to the row above
    up,         // one row up, not above row 1
    down,       // one row down, not below the text view's last row
};

// A control code that print_text and print_line act on, and its action.
struct OutputControl {
    uint8_t code;
    Control action;
};

// clang-format off
constexpr OutputControl output_controls[] = {
    {0x07, Control::beep},
    {0x09, Control::tab},
    {0x0A, Control::new_line},
    {0x0B, Control::home},
    {0x0C, Control::form_feed},
    {0x0D, Control::new_line},
    {0x1C, Control::right},
    {0x1D, Control::left},
    {0x1E, Control::up},
    {0x1F, Control::down},
};
// clang-format on

Control control_action(uint8_t code) {
    for (const OutputControl& entry : output_controls)
        if (entry.code == code) return entry.action;
    return Control::glyph;
}

uint8_t text_view_last_row(const Console& con) { return uint8_t(con.rows - 1); }

// A new line: column 1 of the next row; from the text view's last row (or
// the screen's last row) the view scrolls and the row stays.
void new_line(Runtime& rt) {
    Console& con = rt.console;
    con.column = 1;
    const uint8_t last_row = text_view_last_row(con);
    if (con.row >= last_row) {
        scroll_text_view(rt, 1);
        con.row = last_row;
    } else {
        ++con.row;
    }
}

// The printable-character rule: the pending wrap becomes a new line first;
// the BIOS data area keeps the cell behind the character.
void put_glyph(Runtime& rt, uint8_t character) {
    Console& con = rt.console;
    if (con.column > con.columns) new_line(rt);
    const uint8_t cell[2] = {character, con.attribute};
    write_cells(rt, con.row, con.column, cell, 1);
    ++con.column;
    set_bios_cursor(rt, con.row, con.column);
}

void do_control(Runtime& rt, Control action) {
    Console& con = rt.console;
    const uint8_t last_row = text_view_last_row(con);
    switch (action) {
        case Control::glyph:
            break;
        case Control::beep:
            beep(rt);
            break;
        case Control::tab:
            do put_glyph(rt, ' ');
            while ((con.column - 1) % screen_tab_width != 0);
            break;
        case Control::new_line:
            new_line(rt);
            break;
        case Control::home:
            con.row = 1;
            con.column = 1;
            break;
        case Control::form_feed:
            scroll_text_view(rt, 0);
            blank_last_row(rt);
            con.row = 1;
            con.column = 1;
            break;
        case Control::right:
            if (con.column < con.columns) {
                ++con.column;
            } else if (con.row < last_row) {
                ++con.row;
                con.column = 1;
            } else {
                con.column = con.columns;
            }
            break;
        case Control::left:
            if (con.column > 1) {
                --con.column;
            } else if (con.row > 1) {
                --con.row;
                con.column = con.columns;
            }
            break;
        case Control::up:
            if (con.row > 1) --con.row;
            break;
        case Control::down:
            if (con.row < last_row) ++con.row;
            break;
    }
    move_hardware_cursor(rt);
}

void write_to_screen(Runtime& rt, uint8_t character) {
    const Control action = character < 0x20 ? control_action(character) : Control::glyph;
    if (action == Control::glyph)
        put_glyph(rt, character);
    else
        do_control(rt, action);
}

// A string without control codes that fits on the row goes into video memory
// in one pass.
bool try_fast_path(Runtime& rt, const uint8_t* text, uint16_t length) {
    Console& con = rt.console;
    if (length == 0 || con.column - 1 + length > con.columns) return false;
    uint8_t cells[2 * 80];
    for (uint16_t i = 0; i < length; ++i) {
        if (text[i] < 0x20) return false;
        cells[2 * i] = text[i];
        cells[2 * i + 1] = con.attribute;
    }
    write_cells(rt, con.row, con.column, cells, uint8_t(length));
    con.column = uint8_t(con.column + length);
    set_bios_cursor(rt, con.row, con.column);
    return true;
}

void write_handle_byte(Runtime& rt, uint8_t byte) {
    // DOS function 40h; a failing write is not reported.
    rt.pc.write_handle(standard_output, &byte, 1);
}

// Redirected output: bytes one for one, each 0Dh and 0Ah as 0Dh 0Ah, and the
// output column kept for the fit rule.
void write_redirected(Runtime& rt, uint8_t character) {
    uint16_t& column = rt.console.redirected_column;
    switch (character) {
        case 0x0A:
        case 0x0D:
            write_handle_byte(rt, 0x0D);
            write_handle_byte(rt, 0x0A);
            column = 1;
            return;
        case 0x0B:
        case 0x0C:
            column = 1;
            break;
        case 0x09:
            column = uint16_t(((column - 1) / screen_tab_width + 1) * screen_tab_width + 1);
            break;
        default:
            if (column < 0xFFFF) ++column;
            break;
    }
    write_handle_byte(rt, character);
}

}  // namespace

void write_string(Runtime& rt, Str value) {
    ensure_in_use(rt);
    const uint16_t length = length_of(rt, value);
    const uint8_t* text = bytes_of(rt, value);
    if (rt.stdout_redirected) {
        for (uint16_t i = 0; i < length; ++i) write_redirected(rt, text[i]);
    } else if (!try_fast_path(rt, text, length)) {
        for (uint16_t i = 0; i < length; ++i) write_to_screen(rt, text[i]);
    }
    release(rt, value);
}

void print_string(Runtime& rt, Str value, bool with_line_end) {
    ensure_in_use(rt);
    Console& con = rt.console;
    const uint16_t length = length_of(rt, value);
    const bool redirected = rt.stdout_redirected;

    // The fit rule: a string longer than what is left of the row starts a
    // new one, unless it already starts in column 1. Redirected output does
    // not wrap, so its column can run past the row: then no cells are left,
    // and an empty string still needs no new row.
    const int column = redirected ? con.redirected_column : con.column;
    const int cells_left = column > con.columns ? 0 : con.columns - (column - 1);
    if (length > cells_left && column != 1) {
        if (redirected)
            write_redirected(rt, 0x0D);
        else
            line_end(rt);
    }

    write_string(rt, value);

    if (!with_line_end) return;
    if (redirected)
        write_redirected(rt, 0x0D);
    else
        line_end(rt);
}

void write_glyph(Runtime& rt, uint8_t character) {
    ensure_in_use(rt);
    put_glyph(rt, character);
}

void write_glyphs(Runtime& rt, const uint8_t* text, uint16_t count, uint8_t step) {
    ensure_in_use(rt);
    Console& con = rt.console;
    while (count > 0) {
        if (con.column > con.columns) new_line(rt);
        const uint16_t room = uint16_t(con.columns - con.column + 1);
        const uint8_t length = uint8_t(count < room ? count : room);
        uint8_t cells[2 * 80];
        for (uint8_t i = 0; i < length; ++i, text += step) {
            cells[2 * i] = *text;
            cells[2 * i + 1] = con.attribute;
        }
        write_cells(rt, con.row, con.column, cells, length);
        con.column = uint8_t(con.column + length);
        set_bios_cursor(rt, con.row, con.column);
        count = uint16_t(count - length);
    }
}

void line_end(Runtime& rt) {
    ensure_in_use(rt);
    do_control(rt, Control::new_line);
}

void step_back(Runtime& rt) {
    ensure_in_use(rt);
    do_control(rt, Control::left);
}

void step_back_cells(Runtime& rt, uint16_t count) {
    if (count == 0) return;
    ensure_in_use(rt);
    Console& con = rt.console;
    for (; count > 1; --count) {
        if (con.column > 1) {
            --con.column;
        } else if (con.row > 1) {
            --con.row;
            con.column = con.columns;
        }
    }
    do_control(rt, Control::left);
}

}  // namespace corvane
