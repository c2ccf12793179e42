// The PC's text screen drawn on a terminal: from what the terminal shows (as
// far as the renderer knows it) and the screen the PC holds now, the bytes that
// make the terminal show the PC's screen. Pure: bytes are appended to a buffer
// and nothing is written here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/posix/terminal_model.h"
#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// A mode set: the terminal is cleared to blanks of the attribute.
void render_clear(TerminalModel& model, int columns, int rows, uint8_t attribute,
                  const TerminalStyle& style, std::string& out);

// The cells the program wrote that need drawing, then (with place_cursor)
// the cursor. The caller empties image.written afterwards.
void render(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
            std::string& out, bool place_cursor = true);

// A window of the screen the PC is about to scroll, rows and columns from 0,
// inclusive (INT 10h function 06h, or the teletype's scroll).
struct WindowScroll {
    uint8_t lines = 0;  // 0: the whole window is blanked
    uint8_t attribute = 0;
    uint8_t top = 0, left = 0, bottom = 0, right = 0;
};

// The PC is about to scroll a window of its screen: a window as wide as the
// screen is scrolled on the terminal too, inside a scroll region, so that the
// rows outside it keep what the terminal shows. Other windows are left to the
// next render. True when the terminal scrolled as the PC will.
bool render_scroll(TerminalModel& model, const WindowScroll& scroll, const TerminalStyle& style,
                   std::string& out);

// The terminal handed back: no scroll region, default attributes and cursor
// shape, the cursor shown at the PC's cursor, or with at_end at column 1 of
// the row below everything the program showed (row_below_shown), the
// terminal scrolled up a row where that row lies below it. Afterwards nothing
// about the terminal is known but what the screen shows.
void render_release(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
                    std::string& out, bool at_end = false);
// The row of the screen below the lowest one where the terminal shows
// something the renderer drew (a character, or a background other than
// black), and below the cursor's row where the cursor is behind text on it.
int row_below_shown(const TerminalModel& model, const ScreenImage& image,
                    const TerminalStyle& style);
// The bytes that give the terminal its own cursor shape back: on the Linux
// console CSI ? 0 c, elsewhere DECSCUSR with style.cursor_style.
void cursor_shape_reset(const TerminalStyle& style, std::string& out);

}  // namespace corvane::posix
