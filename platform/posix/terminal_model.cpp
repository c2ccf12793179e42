#include "platform/posix/terminal_model.h"

namespace corvane::posix {

bool looks_alike(uint16_t a, uint16_t b, const TerminalStyle& style) {
    if (a == b) return true;
    if (style.colours != Colours::none) return false;
    return uint8_t(a) == uint8_t(b) || (blank(a) && blank(b));
}

bool needs_drawing(bool written, bool known, uint16_t shown, uint16_t cell,
                   const TerminalStyle& style) {
    return written && (!known || !looks_alike(cell, shown, style));
}

ScreenImage blank_screen(int columns, int rows, uint8_t attribute) {
    ScreenImage image;
    image.columns = columns;
    image.rows = rows;
    image.cells.assign(std::size_t(columns * rows), uint16_t(0x20 | attribute << 8));
    return image;
}

void forget_terminal_state(TerminalModel& model) {
    model.pen = TerminalModel::unknown;
    model.row = TerminalModel::unknown;
    model.column = TerminalModel::unknown;
    model.cursor_visible = TerminalModel::unknown;
    model.cursor_block = TerminalModel::unknown;
    model.region_top = TerminalModel::unknown;
    model.region_bottom = TerminalModel::unknown;
}

void adopt(TerminalModel& model, const ScreenImage& image, bool cursor_known) {
    model.shown = image;
    model.known.assign(image.cells.size(), 0);
    forget_terminal_state(model);
    // Shells leave no scroll region behind; one that is there anyway is
    // replaced by the program's own at its first scroll.
    model.region_top = TerminalModel::whole_screen;
    model.region_bottom = TerminalModel::whole_screen;
    // A cursor reported in the last column may be at a pending wrap, where
    // its column is no place to move on from.
    if (cursor_known && on_terminal(model, image.cursor_row) &&
        image.cursor_column < model.columns - 1) {
        model.row = image.cursor_row;
        model.column = image.cursor_column;
    }
}

}  // namespace corvane::posix
