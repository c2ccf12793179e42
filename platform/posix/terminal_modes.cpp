// The modes, and render_release (renderer.h): the modes put back.
#include "platform/posix/terminal_modes.h"

#include "platform/posix/csi_bytes.h"
#include "platform/posix/cursor_motion.h"
#include "platform/posix/renderer.h"

namespace corvane::posix {

namespace {

constexpr int unknown = TerminalModel::unknown;
constexpr int whole_screen = TerminalModel::whole_screen;

}  // namespace

void shape_cursor(TerminalModel& model, bool block, const TerminalStyle& style, std::string& out) {
    if (model.cursor_block == int(block)) return;
    if (style.console_cursor)
        out += block ? "\x1B[?4c" : "\x1B[?2c";
    else
        out += block ? "\x1B[1 q" : "\x1B[3 q";
    model.cursor_block = block;
}

void DECTCEM(TerminalModel& model, bool visible, std::string& out) {
    if (model.cursor_visible == int(visible)) return;
    out += visible ? "\x1B[?25h" : "\x1B[?25l";
    model.cursor_visible = visible;
}

void DECSTBM(TerminalModel& model, int top, int bottom, std::string& out) {
    if (model.region_top == top && model.region_bottom == bottom) return;
    out += "\x1B[";
    if (top != whole_screen) {
        append_number(out, top + 1);
        out += ';';
        append_number(out, bottom + 1);
    }
    out += 'r';
    model.region_top = top;
    model.region_bottom = bottom;
    // Home: the terminal's first row, which may lie above the screen.
    model.row = model.top <= 0 ? -model.top : unknown;
    model.column = 0;
}

void cursor_shape_reset(const TerminalStyle& style, std::string& out) {
    if (style.console_cursor) {
        out += "\x1B[?0c";  // the console's own shape
        return;
    }
    out += "\x1B[";
    append_number(out, style.cursor_style);
    out += " q";
}

int row_below_shown(const TerminalModel& model, const ScreenImage& image,
                    const TerminalStyle& style) {
    // Below the cursor's row where the cursor stands behind text on it.
    const int below_cursor = image.cursor_row + (image.cursor_column > 0 ? 1 : 0);
    const int columns = image.columns < model.columns ? image.columns : model.columns;
    for (int row = image.rows - 1; row >= below_cursor; --row) {
        if (!on_terminal(model, row)) continue;
        for (int column = 0; column < columns; ++column) {
            const std::size_t at = cell_index(model, row, column);
            const uint16_t cell = model.shown.cells[at];
            const bool coloured = style.colours != Colours::none && (cell & 0x7000) != 0;
            if (model.known[at] && (!blank(cell) || coloured)) return row + 1;
        }
    }
    return below_cursor;
}

void render_release(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
                    std::string& out, bool at_end) {
    DECSTBM(model, whole_screen, whole_screen, out);
    // Only what the program changed is put back.
    if (model.pen != unknown) out += "\x1B[m";  // SGR 0: default attributes
    model.pen = unknown;
    if (at_end) {
        // Column 1 of the row below what the program showed; where that row
        // is below the terminal, a line feed on its last row scrolls it up.
        const int row = row_below_shown(model, image, style);
        if (model.top + row < model.rows) {
            move_to(model, row < -model.top ? -model.top : row, 0, nullptr, TerminalStyle{}, out);
        } else {
            move_to(model, model.rows - 1 - model.top, 0, nullptr, TerminalStyle{}, out);
            out += '\n';
        }
    } else if (on_terminal(model, image.cursor_row) && image.cursor_column < model.columns) {
        move_to(model, image.cursor_row, image.cursor_column, nullptr, TerminalStyle{}, out);
    }
    if (model.cursor_block != unknown) cursor_shape_reset(style, out);
    // Unknown after a command, which may have hidden it.
    if (model.cursor_visible != 1) out += "\x1B[?25h";
    forget_terminal_state(model);
}

}  // namespace corvane::posix
