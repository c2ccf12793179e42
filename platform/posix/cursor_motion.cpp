#include "platform/posix/cursor_motion.h"

#include "platform/posix/csi_bytes.h"
#include "platform/posix/glyph_bytes.h"

namespace corvane::posix {

namespace {

constexpr int unknown = TerminalModel::unknown;

// The farthest way right that is looked at for writing the cells again.
constexpr int most_rewritten = 8;

// CUP, from anywhere: ESC [ row ; column H, each left out where it is 1.
std::string absolute_move(const TerminalModel& model, int row, int column) {
    const int terminal_row = model.top + row;
    std::string bytes = "\x1B[";
    if (terminal_row > 0 || column > 0) append_number(bytes, terminal_row + 1);
    if (column > 0) {
        bytes += ';';
        append_number(bytes, column + 1);
    }
    bytes += 'H';
    return bytes;
}

// Down with LF or CUD, up with RI or CUU, in the cursor's column: only where
// the scroll region is known and the way crosses none of its margins, where
// the cursor would stop (or the region scroll). Empty where there is no such
// way.
std::string relative_vertical(const TerminalModel& model, int row) {
    if (model.region_top == unknown) return {};
    // The margins, as rows of the screen.
    const int top = (model.region_top >= 0 ? model.region_top : 0) - model.top;
    const int bottom = (model.region_top >= 0 ? model.region_bottom : model.rows - 1) - model.top;
    const int down = row - model.row;
    std::string bytes;
    if (down > 0 && !(model.row <= bottom && bottom < row)) {
        if (down <= 3)
            bytes.assign(std::size_t(down), '\n');
        else
            append_csi(bytes, down, 'B');  // CUD
    } else if (down < 0 && !(row < top && top <= model.row)) {
        if (down == -1 && model.row != top)
            bytes = "\x1BM";  // RI - Reverse Index
        else
            append_csi(bytes, -down, 'A');  // CUU
    }
    return bytes;
}

// The cursor from its row to row, in its column: VPA, or the relative way
// where that is shorter; empty where it is on the row.
std::string vertical_move(const TerminalModel& model, int row) {
    if (row == model.row) return {};
    std::string bytes;
    append_csi(bytes, model.top + row + 1, 'd');  // VPA
    const std::string relative = relative_vertical(model, row);
    if (!relative.empty() && relative.size() < bytes.size()) return relative;
    return bytes;
}

// The cells from the cursor up to column written again as the PC has them:
// a way right that costs a byte a cell. False when one of them would need
// another pen, or is not known to look so already: what the terminal showed
// there is not written over.
bool rewrite_to(const TerminalModel& model, const ScreenImage& image, int row, int from, int column,
                const TerminalStyle& style, std::string& out) {
    for (int at = from; at < column; ++at) {
        const uint16_t cell = image.at(row, at);
        if ((cell >> 8) != model.pen && style.colours != Colours::none) return false;
        if (!model.known[cell_index(model, row, at)] ||
            !looks_alike(cell, model.shown.at(row, at), style))
            return false;
        append_glyph(out, uint8_t(cell), style);
    }
    return true;
}

// A way along the row to a column.
struct Across {
    std::string bytes;
    bool carriage_return = false;  // CR, which goes before the way up or down
    bool rewritten = false;        // the cells on the way written again
};

// The way from the cursor's column to column (on whatever row): CR to the
// first column; else CHA, or where shorter CR and CUF from a column not
// known (one at a pending wrap), CUF or the cells written again to the right,
// BS or CUB to the left.
Across horizontal_move(const TerminalModel& model, const ScreenImage* image, int row, int column,
                       const TerminalStyle& style) {
    Across across;
    if (column == 0) {
        if (model.column != 0) {
            across.bytes = "\r";
            across.carriage_return = true;
        }
        return across;
    }
    append_csi(across.bytes, column + 1, 'G');  // CHA
    std::string relative;
    bool rewritten = false;
    if (model.column == unknown) {
        relative = "\r";
        append_csi(relative, column, 'C');
    } else if (column > model.column) {
        append_csi(relative, column - model.column, 'C');  // CUF
        std::string written;
        if (image != nullptr && column - model.column <= most_rewritten &&
            rewrite_to(model, *image, row, model.column, column, style, written) &&
            written.size() < relative.size()) {
            relative = written;
            rewritten = true;
        }
    } else if (column < model.column) {
        if (model.column - column <= 3)
            relative.assign(std::size_t(model.column - column), '\b');
        else
            append_csi(relative, model.column - column, 'D');  // CUB
    }
    if (relative.size() < across.bytes.size()) {
        across.bytes = relative;
        across.rewritten = rewritten;
    }
    return across;
}

}  // namespace

void move_to(TerminalModel& model, int row, int column, const ScreenImage* image,
             const TerminalStyle& style, std::string& out) {
    if (model.row == row && model.column == column) return;
    std::string best = absolute_move(model, row, column);
    // From a known row, the ways up or down and along, where together shorter.
    if (model.row != unknown) {
        const std::string vertical = vertical_move(model, row);
        const Across across = horizontal_move(model, image, row, column, style);
        if (vertical.size() + across.bytes.size() < best.size()) {
            best = across.carriage_return ? across.bytes + vertical : vertical + across.bytes;
            if (across.rewritten)
                for (int at = model.column; at < column; ++at)
                    mark(model, row, at, image->at(row, at));
        }
    }
    out += best;
    model.row = row;
    model.column = column;
}

}  // namespace corvane::posix
