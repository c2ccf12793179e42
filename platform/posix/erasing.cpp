// render_clear (renderer.h) and the erasing the walk over written cells uses.
#include "platform/posix/erasing.h"

#include "platform/posix/csi_bytes.h"
#include "platform/posix/renderer.h"
#include "platform/posix/sgr.h"

namespace corvane::posix {

namespace {

// Unchanged cells between two changed ones that cost a cursor movement
// rather than a byte each when there are more of them.
constexpr int short_gap = 3;

// The bytes that erase the rest of the screen's row from the cursor: EL where
// the terminal's row ends with the screen's, else ECH - Erase Character for
// the screen's cells alone; empty where the terminal's row ends first.
std::string erase_bytes(const TerminalModel& model, const ScreenImage& image, int column) {
    std::string bytes;
    if (model.columns == image.columns)
        bytes = "\x1B[K";
    else if (model.columns > image.columns)
        append_csi(bytes, image.columns - column, 'X');
    return bytes;
}

}  // namespace

bool erase_rest(const TerminalModel& model, const ScreenImage& image, int row, int column,
                const TerminalStyle& style) {
    const std::string erase = erase_bytes(model, image, column);
    if (erase.empty()) return false;
    const uint16_t end = image.at(row, image.columns - 1);
    if (!erases_in(end >> 8, style)) return false;
    int changed = 0;
    int last_changed = column;
    for (int at = column; at < image.columns; ++at) {
        const uint16_t cell = image.at(row, at);
        if (!blank(cell) || !looks_alike(cell, end, style)) return false;
        const std::size_t index = cell_index(model, row, at);
        if (model.known[index] && looks_alike(cell, model.shown.cells[index], style)) continue;
        if (!model.written[index]) return false;
        // A gap of unchanged cells is crossed with a cursor movement.
        changed += at - last_changed > short_gap ? 5 : 1;
        last_changed = at;
    }
    std::string pen;
    TerminalModel pen_only;
    pen_only.pen = model.pen;
    SGR(pen_only, end >> 8, style, pen);
    return int(pen.size() + erase.size()) < changed;
}

void EL(TerminalModel& model, const ScreenImage& image, int row, int from, uint16_t cell,
        const TerminalStyle& style, std::string& out) {
    SGR(model, cell >> 8, style, out);
    out += erase_bytes(model, image, from);
    for (int column = from; column < model.shown.columns; ++column) mark(model, row, column, cell);
}

void render_clear(TerminalModel& model, int columns, int rows, uint8_t attribute,
                  const TerminalStyle& style, std::string& out) {
    SGR(model, attribute, style, out);
    out += "\x1B[H\x1B[2J";  // ED 2 - Erase in Display: all of it
    model.row = model.top <= 0 ? -model.top : TerminalModel::unknown;
    model.column = 0;
    const ScreenImage cleared = blank_screen(columns, rows, attribute);
    model.shown.columns = cleared.columns;
    model.shown.rows = cleared.rows;
    model.shown.cells = cleared.cells;
    model.known.assign(cleared.cells.size(), 1);
}

}  // namespace corvane::posix
