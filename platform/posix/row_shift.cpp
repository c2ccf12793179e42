#include "platform/posix/row_shift.h"

#include "platform/posix/sgr.h"

namespace corvane::posix {

namespace {

// The farthest a row's text is looked for moved.
constexpr int most_shift = 8;
// Rows with no more cells than this to draw are drawn as they are.
constexpr int few_cells = 4;
// A cursor movement along the row, as CHA takes it.
constexpr int move_bytes = 5;

int sequence_bytes(int count) {
    return count == 1 ? 3 : count < 10 ? 4 : 5;  // CSI n P, CSI n @
}

// The blank that DCH and ICH bring in: the pen's colours (without the
// brightness where the terminal erases so); without colours any blank. 0 (no
// blank at all) where the pen is not known.
uint16_t blank_of_pen(const TerminalModel& model, const TerminalStyle& style) {
    if (style.colours == Colours::none) return 0x0720;
    if (model.pen < 0) return 0;
    const int attribute = erases_in(model.pen, style) ? model.pen : model.pen & ~0x08;
    return uint16_t(0x20 | attribute << 8);
}

// What the sequences of a move cost, the ways between them included.
int move_cost(int by, bool to_the_end) {
    const int sequence = sequence_bytes(by < 0 ? -by : by);
    if (!to_the_end) return 2 * sequence + (by < 0 ? 1 : 2) * move_bytes;
    // DCH leaves the cells that come in at the row's end, ICH at the cursor.
    return sequence + (by < 0 ? move_bytes : 0);
}

}  // namespace

RowShift plan_row_shift(const TerminalModel& model, const ScreenImage& image, int row,
                        int first_written, int last_written, const TerminalStyle& style) {
    const int columns = image.columns;
    const int terminal_row = model.top + row;
    if (model.columns != columns || terminal_row < 0 || terminal_row >= model.rows) return {};
    if (model.region_top == -1) return {};  // the scroll region is not known
    if (model.region_top >= 0 &&
        (terminal_row < model.region_top || terminal_row > model.region_bottom))
        return {};
    // The row's cells, as the PC has them and as the terminal shows them.
    const std::size_t start = std::size_t(row * columns);
    const uint16_t* const cells = image.cells.data() + start;
    const uint16_t* const shown = model.shown.cells.data() + start;
    const uint8_t* const known = model.known.data() + start;
    const uint8_t* const written = model.written.data() + start;
    // (Only without colours can two different cells look alike.)
    const bool colourless = style.colours == Colours::none;
    const auto alike = [&](uint16_t a, uint16_t b) {
        return a == b || (colourless && looks_alike(a, b, style));
    };
    const auto looks = [&](int column, int source) {
        return known[source] && alike(cells[column], shown[source]);
    };

    // The cells from the first one to draw move, up to the row's end or to
    // the last one written (those behind then stay where they are).
    // (Only the written cells are looked at first, so that a row with a few
    // of them to draw costs no more than those.)
    int from = -1;
    int to_draw = 0;
    for (int column = first_written; column <= last_written; ++column) {
        if (!written[column] || looks(column, column)) continue;
        if (from < 0) from = column;
        ++to_draw;
    }
    if (to_draw <= few_cells) return {};
    bool any_known = false;
    int followed_to = columns;  // the cells from here on are the terminal's own
    for (int column = from; column < columns; ++column) {
        if (!known[column] && !written[column] && followed_to == columns) followed_to = column;
        any_known = any_known || known[column];
    }
    if (!any_known) return {};
    const int end_written = last_written + 1;

    // Whether a blank the move brings in is what the PC has there.
    const uint16_t pen_blank = blank_of_pen(model, style);
    RowShift best;
    int best_bytes = to_draw;
    for (const int end : {columns, end_written}) {
        if (end > followed_to) continue;
        for (int by = 1; by <= most_shift && from + by < end; ++by) {
            for (const int direction : {-1, 1}) {
                int bytes = move_cost(direction * by, end == columns);
                for (int column = from; column < end && bytes < best_bytes; ++column) {
                    const int source = column - direction * by;
                    const bool comes_in = source < from || source >= end;
                    if (comes_in ? alike(cells[column], pen_blank) : looks(column, source))
                        continue;
                    // A cell left different must be the program's, to be drawn.
                    if (!written[column]) {
                        bytes = best_bytes;
                        break;
                    }
                    ++bytes;
                }
                if (bytes < best_bytes) {
                    best_bytes = bytes;
                    best = {from, end, direction * by};
                }
            }
        }
    }
    return best;
}

void shift_model_row(TerminalModel& model, int row, RowShift shift, const TerminalStyle& style) {
    const uint16_t blank = blank_of_pen(model, style);
    const std::size_t start = std::size_t(row * model.shown.columns);
    uint16_t* shown = model.shown.cells.data() + start;
    uint8_t* known = model.known.data() + start;
    const auto bring_in = [&](int from, int to) {
        for (int column = from; column < to; ++column) {
            shown[column] = blank;
            known[column] = blank != 0;
        }
    };
    if (shift.by < 0) {
        const int by = -shift.by;
        for (int column = shift.from; column + by < shift.end; ++column) {
            shown[column] = shown[column + by];
            known[column] = known[column + by];
        }
        bring_in(shift.end - by, shift.end);
    } else if (shift.by > 0) {
        for (int column = shift.end - 1; column >= shift.from + shift.by; --column) {
            shown[column] = shown[column - shift.by];
            known[column] = known[column - shift.by];
        }
        bring_in(shift.from, shift.from + shift.by);
    }
}

}  // namespace corvane::posix
