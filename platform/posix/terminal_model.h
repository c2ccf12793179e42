// What the renderer knows: the PC's screen as the program left it, and the
// terminal as far as the bytes written to it tell (what it shows, its pen,
// cursor, modes and scroll region). Pure data and the few rules about it.
#pragma once

#include <cstdint>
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
    static constexpr int unknown = -1;
    static constexpr int whole_screen = -2;  // the scroll region: none set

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

// The cell of the screen at row and column, as an index into the model's cells.
inline std::size_t cell_index(const TerminalModel& model, int row, int column) {
    return std::size_t(row * model.shown.columns + column);
}

// The renderer drew (or cleared) a cell: the terminal shows it.
inline void mark(TerminalModel& model, int row, int column, uint16_t cell) {
    model.shown.cells[cell_index(model, row, column)] = cell;
    model.known[cell_index(model, row, column)] = 1;
}

// Whether a row of the screen lies on the terminal.
inline bool on_terminal(const TerminalModel& model, int row) {
    return model.top + row >= 0 && model.top + row < model.rows;
}

// Nothing is known of the terminal's pen, cursor, modes and scroll region.
void forget_terminal_state(TerminalModel& model);

// A blank cell: a space or the character 00h.
inline bool blank(uint16_t cell) {
    const uint8_t character = uint8_t(cell);
    return character == 0x20 || character == 0x00;
}

}  // namespace corvane::posix
