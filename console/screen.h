// The console: the text screen as the program sees it (W columns, R rows, the
// text view of rows 1 to R - 1, the output position with its pending wrap, the
// colours in force, the hidden hardware cursor) and the output operations.
#pragma once

#include <cstdint>

#include "system/strings.h"

namespace corvane {

struct Runtime;

enum class Adapter : uint8_t {
    mda,
    hercules,
    cga,
    ega,
    vga,
};

enum class Display : uint8_t {
    monochrome,
    colour,           // a CGA-class colour display
    enhanced_colour,  // an EGA enhanced colour display
};

inline constexpr uint16_t cursor_hidden = 0x2707;

struct Console {
    // Found at start-up, kept for the end of the program (a mode set to take
    // the screen over is kept, so the found mode is not).
    uint8_t found_page = 0;
    uint16_t found_shape = 0;

    Adapter adapter = Adapter::cga;
    Display display = Display::colour;
    uint8_t mode = 3;        // the BIOS mode in use
    uint8_t columns = 80;    // W
    uint8_t rows = 25;       // R
    uint8_t page = 0;        // display page in use
    uint16_t video_segment = 0xB800;
    uint16_t page_offset = 0;  // byte offset of the page in video memory
    bool set_mode_at_first_use = false;
    bool scroll_at_first_use = false;  // the cursor was found on row R
    bool in_use = false;               // the first use has been made

    // Output position, from 1; column W + 1 is the pending wrap.
    uint8_t row = 1;
    uint8_t column = 1;
    uint16_t redirected_column = 1;  // output column on a redirected standard output

    uint8_t foreground = 7;
    uint8_t background = 0;
    uint8_t border = 0;
    uint8_t attribute = 0x07;

    uint16_t normal_shape = 0x0707;
    uint16_t insert_shape = 0x0407;
    uint16_t shape_set = 0;  // the last shape set with function 01h
    bool shape_known = false;  // shape_set holds what the BIOS has now
    bool palette_set = false;  // the palette below was set at first use
    uint8_t palette[17] = {};  // the 16 registers and the border set at first use
};

// Start-up: reads the mode, the size and the cursor, and decides how the
// screen will be taken over. Writes nothing.
void record_screen(Runtime& rt);
// The first use: mode, page, scroll and palette as needed. Idempotent.
void take_over_screen(Runtime& rt);

// set_foreground and its optional background and border; a value below 0
// stands for "not given".
void set_colours(Runtime& rt, int16_t foreground, int16_t background, int16_t border);
// print_text and print_line: the fit rule, the characters, the release.
void print_string(Runtime& rt, Str value, bool with_line_end);
// The string's characters at the output position, without the fit rule.
void write_string(Runtime& rt, Str value);
Str char_string(Runtime& rt, int16_t code);

// Services for the line input and the endings. These always work on the
// screen, also while standard output is redirected; print_string is the one
// output that follows the redirection.
void write_glyph(Runtime& rt, uint8_t character);  // one character shown as its glyph
void line_end(Runtime& rt);  // 0Dh through the console: a new line, cursor placed
void step_back(Runtime& rt);  // one cell back, from column 1 to column W above
void place_cursor(Runtime& rt);  // the hardware cursor to the output position
void hide_cursor(Runtime& rt);
void show_cursor(Runtime& rt, uint16_t shape);  // at the output position
void set_cursor_shape(Runtime& rt, uint16_t shape);  // function 01h when it differs
void beep(Runtime& rt);
// Re-reads the output position from the BIOS after a hand-off (row R moves to
// R - 1 with a line end).
void resume_after_hand_off(Runtime& rt);
// A CR LF written by the failure report through DOS: the output position's row
// moves on, clamped to the text view.
void report_line_end(Runtime& rt);
// The screen step of the ending: text view, palette, page, key line, cursor.
void restore_screen(Runtime& rt);
void blank_last_row(Runtime& rt);  // row R, W blanks in the attribute in force

}  // namespace corvane
