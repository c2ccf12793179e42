// render (renderer.h): the walk over the cells the program wrote, in the
// order of the screen, each drawn where the terminal does not show it yet.
// render_clear is in erasing.cpp, render_scroll in scrolling.cpp and
// render_release in terminal_modes.cpp.
#include "platform/posix/renderer.h"

#include <algorithm>
#include <functional>

#include "platform/posix/csi_bytes.h"
#include "platform/posix/cursor_motion.h"
#include "platform/posix/erasing.h"
#include "platform/posix/glyph_bytes.h"
#include "platform/posix/row_shift.h"
#include "platform/posix/sgr.h"
#include "platform/posix/terminal_modes.h"

namespace corvane::posix {

namespace {

constexpr int unknown = TerminalModel::unknown;

void put(TerminalModel& model, int row, int column, uint16_t cell, const TerminalStyle& style,
         std::string& out) {
    SGR(model, cell >> 8, style, out);
    append_glyph(out, uint8_t(cell), style);
    mark(model, row, column, cell);
    // A character in the terminal's last column leaves its cursor at the
    // pending wrap, where moving on by one is not what the next cell needs.
    model.column = column + 1 < model.columns ? column + 1 : unknown;
}

// Whether a cell needs drawing where it lies on the screen.
bool to_draw(const TerminalModel& model, const ScreenImage& image, int row, int column,
             const TerminalStyle& style) {
    const std::size_t at = cell_index(model, row, column);
    // (A cell known to show just what the PC has needs no more asking.)
    if (model.known[at] && model.shown.cells[at] == image.cells[at]) return false;
    return needs_drawing(model.written[at] != 0, model.known[at] != 0, model.shown.cells[at],
                         image.cells[at], style);
}

// DCH - Delete Character, ICH - Insert Character: a row's text moved as the
// PC moved it, where that is shorter than drawing it again.
void shift_row(TerminalModel& model, const ScreenImage& image, int row, int first_written,
               int last_written, const TerminalStyle& style, std::string& out) {
    const RowShift shift = plan_row_shift(model, image, row, first_written, last_written, style);
    if (shift.by == 0) return;
    const int by = shift.by < 0 ? -shift.by : shift.by;
    if (shift.end == model.columns) {
        move_to(model, row, shift.from, nullptr, style, out);
        append_csi(out, by, shift.by < 0 ? 'P' : '@');
    } else if (shift.by < 0) {
        // Deleted at the start, and blanks inserted where the cells behind
        // the end have come to, which puts them back.
        move_to(model, row, shift.from, nullptr, style, out);
        append_csi(out, by, 'P');
        move_to(model, row, shift.end - by, nullptr, style, out);
        append_csi(out, by, '@');
    } else {
        // The cells that give way deleted first, so that the insert pushes
        // nothing past the row's end.
        move_to(model, row, shift.end - by, nullptr, style, out);
        append_csi(out, by, 'P');
        move_to(model, row, shift.from, nullptr, style, out);
        append_csi(out, by, '@');
    }
    shift_model_row(model, row, shift, style);
}

}  // namespace

void render(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
            std::string& out, bool place_cursor) {
    if (model.shown.columns != image.columns || model.shown.rows != image.rows) {
        // A screen of another size: nothing of it is known.
        model.shown = image;
        model.known.assign(image.cells.size(), 0);
    }
    if (model.written.size() != image.cells.size()) model.written.assign(image.cells.size(), 0);
    if (place_cursor && !image.cursor_visible) DECTCEM(model, false, out);

    // The written cells in the order of the screen, each once: as the PC
    // reports them mostly, and sorted where they are not.
    model.order.assign(image.written.begin(), image.written.end());
    if (std::adjacent_find(model.order.begin(), model.order.end(), std::greater_equal<int>()) !=
        model.order.end()) {
        std::sort(model.order.begin(), model.order.end());
        model.order.erase(std::unique(model.order.begin(), model.order.end()), model.order.end());
    }
    for (int index : model.order) model.written[std::size_t(index)] = 1;
    int shifted_row = -1;
    for (std::size_t at = 0; at < model.order.size(); ++at) {
        const int index = model.order[at];
        const int row = index / image.columns;
        const int column = index % image.columns;
        if (!on_terminal(model, row) || column >= model.columns) continue;
        if (row != shifted_row) {
            shifted_row = row;
            std::size_t last = at;
            while (last + 1 < model.order.size() && model.order[last + 1] / image.columns == row)
                ++last;
            shift_row(model, image, row, column, model.order[last] % image.columns, style, out);
        }
        if (!to_draw(model, image, row, column, style)) continue;
        const uint16_t cell = image.cells[std::size_t(index)];
        move_to(model, row, column, &image, style, out);
        if (erase_rest(model, image, row, column, style))
            EL(model, image, row, column, cell, style, out);
        else
            put(model, row, column, cell, style, out);
    }
    for (int index : model.order) model.written[std::size_t(index)] = 0;

    if (place_cursor && image.cursor_visible) {
        if (on_terminal(model, image.cursor_row) && image.cursor_column < model.columns)
            move_to(model, image.cursor_row, image.cursor_column, &image, style, out);
        shape_cursor(model, image.cursor_block, style, out);
        DECTCEM(model, true, out);
    }
}

}  // namespace corvane::posix
