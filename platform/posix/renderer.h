// The PC's text screen drawn on a terminal: from what the terminal shows (as
// far as the renderer knows it) and the screen the PC holds now, the bytes that
// make the terminal show the PC's screen. Pure: bytes are appended to a buffer
// and nothing is written here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// The PC's screen: video memory of the active page and the hardware cursor.
struct ScreenImage {
    int columns = 80;
    int rows = 25;
    std::vector<uint16_t> cells;  // row by row: character | attribute << 8
    int cursor_row = 0;           // from 0
    int cursor_column = 0;
    bool cursor_visible = false;
    bool cursor_block = false;  // the insert shape; otherwise the underline
    // The cells the program wrote since the terminal last caught up, as
    // row * columns + column (in any order, each any number of times): only
    // these are drawn.
    std::vector<int> written;

    uint16_t at(int row, int column) const { return cells[std::size_t(row * columns + column)]; }
    // The program writes a cell.
    void write(int row, int column, uint16_t cell) {
        cells[std::size_t(row * columns + column)] = cell;
        written.push_back(row * columns + column);
    }
};

// A blank screen of the size, every cell a blank in the attribute.
ScreenImage blank_screen(int columns, int rows, uint8_t attribute);

// The renderer's knowledge of the terminal. A field that is unknown is -1.
struct TerminalModel {
    int columns = 80;  // the terminal's size; cells outside it are not drawn
    int rows = 25;
    // The terminal's row (from 0) of the screen's first row: the screen lies
    // over a band of the terminal from there, from the terminal's first
    // column. Below 0 where the screen's first rows lie above the terminal.
    int top = 0;
    ScreenImage shown;  // what the terminal shows where the PC's screen lies
    // Per cell of shown: 1 where the renderer drew or cleared it itself. Other
    // cells show what was there before the program (or a command) ran, which
    // may be anything, so they are never written over on the way elsewhere.
    std::vector<uint8_t> known;
    std::vector<uint8_t> written;  // per cell, while a render runs: the program wrote it
    std::vector<int> order;        // the written cells in the order drawn
    int pen = -1;                  // the attribute the SGR in force draws
    int row = -1;                  // the terminal's cursor, from 0
    int column = -1;
    int cursor_visible = -1;  // DECTCEM
    int cursor_block = -1;    // the shape set: 1 block, 0 underline
    int region_top = -1;      // the scroll region (DECSTBM), from 0; -1 unknown
    int region_bottom = -1;   // -2 with region_top -2: the whole screen
};

// Whether two cells look the same on the terminal. The foreground of a blank
// counts: a cursor on it is drawn in that colour. Without colours a cell
// shows only its character.
bool looks_alike(uint16_t a, uint16_t b, const TerminalStyle& style);

// Whether a cell is drawn: one the program wrote whose look on the terminal
// is unknown or differs. A cell the program did not write keeps what the
// terminal shows, whatever the PC holds there.
bool needs_drawing(bool written, bool known, uint16_t shown, uint16_t cell,
                   const TerminalStyle& style);

// The terminal is taken to show the image already (at start-up, and after a
// command has run and drawn what it liked): nothing is drawn for it, no scroll
// region is taken to be set, and every other thing about the terminal is
// unknown; with cursor_known, the terminal's cursor is where the image has it.
void adopt(TerminalModel& model, const ScreenImage& image, bool cursor_known = false);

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
// shape, the cursor shown at the PC's cursor. Afterwards nothing about the
// terminal is known but what the screen shows.
void render_release(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
                    std::string& out);
// The bytes that give the terminal its own cursor shape back.
const char* cursor_shape_reset(const TerminalStyle& style);

}  // namespace corvane::posix
