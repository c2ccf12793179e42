#include "platform/posix/renderer.h"

#include <algorithm>

#include "platform/posix/cp437.h"
#include "platform/posix/row_shift.h"

namespace corvane::posix {

namespace {

constexpr int unknown = -1;
constexpr int whole_screen = -2;

// Unchanged cells between two changed ones that cost a cursor movement
// rather than a byte each when there are more of them.
constexpr int short_gap = 3;

// The PC's colours 0 to 7 (black, blue, green, cyan, red, magenta, brown,
// light grey) as ANSI colour numbers (black, red, green, yellow, blue,
// magenta, cyan, white).
constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette, 0xRRGGBB.
constexpr uint32_t vga_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void append_number(std::string& out, int value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) out += digits[--count];
}

void append_colour(std::string& out, int colour, bool background, const TerminalStyle& style) {
    if (style.colours == Colours::truecolor) {
        const uint32_t rgb = vga_palette[colour];
        out += background ? "48;2;" : "38;2;";
        append_number(out, int(rgb >> 16));
        out += ';';
        append_number(out, int((rgb >> 8) & 0xFF));
        out += ';';
        append_number(out, int(rgb & 0xFF));
        return;
    }
    const int ansi = ansi_of_pc[colour & 7];
    if (background)
        append_number(out, 40 + ansi);
    else
        append_number(out, (colour & 8) ? 90 + ansi : 30 + ansi);
}

bool blank(uint16_t cell) {
    const uint8_t character = uint8_t(cell);
    return character == 0x20 || character == 0x00;
}

int background_of(int attribute) { return (attribute >> 4) & 0x07; }

bool same_look(uint16_t a, uint16_t b, const TerminalStyle& style) {
    return looks_alike(a, b, style);
}

// The SGR parameters that take the pen from old (unknown: -1) to attribute,
// naming only what changes.
void SGR_change(int old, int attribute, const TerminalStyle& style, std::string& out) {
    const int foreground = attribute & 0x0F;
    const int background = background_of(attribute);
    const bool blink = (attribute & 0x80) != 0;
    bool first = true;
    const auto separate = [&] {
        if (!first) out += ';';
        first = false;
    };
    if (old == unknown) first = false;  // after the reset's empty parameter
    if (old == unknown || (old & 0x0F) != foreground) {
        separate();
        append_colour(out, foreground, false, style);
    }
    if (old == unknown || background_of(old) != background) {
        separate();
        append_colour(out, background, true, style);
    }
    if (blink && (old == unknown || (old & 0x80) == 0)) {
        separate();
        out += '5';  // SGR 5: blink
    } else if (!blink && old != unknown && (old & 0x80) != 0) {
        separate();
        out += "25";  // SGR 25: not blinking
    }
}

// SGR - Select Graphic Rendition: from the pen in force to the attribute, in
// the shorter of the changes alone and a reset (an empty first parameter is
// SGR 0) followed by all of it.
void SGR(TerminalModel& model, int attribute, const TerminalStyle& style, std::string& out) {
    if (style.colours == Colours::none || model.pen == attribute) return;
    std::string reset;
    SGR_change(unknown, attribute, style, reset);
    out += "\x1B[";
    if (model.pen != unknown) {
        std::string change;
        SGR_change(model.pen, attribute, style, change);
        out += change.size() <= reset.size() ? change : reset;
    } else {
        out += reset;
    }
    out += 'm';
    model.pen = attribute;
}

void append_glyph(std::string& out, uint8_t code, const TerminalStyle& style) {
    if (style.utf8) {
        append_utf8(out, glyph_of(code));
    } else if (code == 0x00) {
        out += ' ';
    } else if (code < 0x20 || code == 0x7F) {
        out += '?';  // control codes would act instead of showing
    } else {
        out += char(code);
    }
}

std::size_t cell_index(const TerminalModel& model, int row, int column) {
    return std::size_t(row * model.shown.columns + column);
}

void append_csi(std::string& out, int count, char final_byte) {
    out += "\x1B[";
    if (count != 1) append_number(out, count);
    out += final_byte;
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
            !same_look(cell, model.shown.at(row, at), style))
            return false;
        append_glyph(out, uint8_t(cell), style);
    }
    return true;
}

// The cursor to row and column by the shortest way: CUP - Cursor Position,
// or from where it is with CR, LF, BS, the relative moves CUU, CUD, CUF, CUB,
// VPA and CHA (Line and Character Position Absolute), RI, or the cells on the
// way written again.
void mark(TerminalModel& model, int row, int column, uint16_t cell) {
    model.shown.cells[cell_index(model, row, column)] = cell;
    model.known[cell_index(model, row, column)] = 1;
}

// With image, the cells on the way may be written again from it.
void move_to(TerminalModel& model, int row, int column, const ScreenImage* image,
             const TerminalStyle& style, std::string& out) {
    if (model.row == row && model.column == column) return;
    const int terminal_row = model.top + row;
    std::string best = "\x1B[";
    if (terminal_row > 0 || column > 0) append_number(best, terminal_row + 1);
    if (column > 0) {
        best += ';';
        append_number(best, column + 1);
    }
    best += 'H';

    if (model.row != unknown) {
        // Up or down within the row's column.
        // The margins, as rows of the screen.
        const bool region_known = model.region_top != unknown;
        const int top = (model.region_top >= 0 ? model.region_top : 0) - model.top;
        const int bottom =
            (model.region_top >= 0 ? model.region_bottom : model.rows - 1) - model.top;
        std::string vertical;
        const int down = row - model.row;
        if (down != 0) {
            append_csi(vertical, terminal_row + 1, 'd');  // VPA
            std::string relative;
            if (down > 0 && region_known && !(model.row <= bottom && bottom < row)) {
                if (down <= 3)
                    relative.assign(std::size_t(down), '\n');
                else
                    append_csi(relative, down, 'B');  // CUD
            } else if (down < 0 && region_known && !(row < top && top <= model.row)) {
                if (down == -1 && model.row != top)
                    relative = "\x1BM";  // RI - Reverse Index
                else
                    append_csi(relative, -down, 'A');  // CUU
            }
            if (!relative.empty() && relative.size() < vertical.size()) vertical = relative;
        }
        // Along the row; a column known only when not at a pending wrap.
        std::string across;
        bool carriage_return_first = false;
        bool rewritten = false;
        if (column == 0) {
            if (model.column != 0) {
                across = "\r";
                carriage_return_first = true;
            }
        } else {
            append_csi(across, column + 1, 'G');  // CHA
            std::string relative;
            if (model.column == unknown) {
                relative = "\r";
                append_csi(relative, column, 'C');
            } else if (column > model.column) {
                append_csi(relative, column - model.column, 'C');  // CUF
                std::string written;
                if (image != nullptr && column - model.column <= 8 &&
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
            if (relative.size() < across.size())
                across = relative;
            else
                rewritten = false;
        }
        if (vertical.size() + across.size() < best.size()) {
            best = carriage_return_first ? across + vertical : vertical + across;
            if (rewritten)
                for (int at = model.column; at < column; ++at)
                    mark(model, row, at, image->at(row, at));
        }
    }
    out += best;
    model.row = row;
    model.column = column;
}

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
    return needs_drawing(model.written[at] != 0, model.known[at] != 0, model.shown.cells[at],
                         image.cells[at], style);
}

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

// EL - Erase in Line, or ECH - Erase Character: from the cursor to the end
// of the screen's row, in the pen's background.
void EL(TerminalModel& model, const ScreenImage& image, int row, int from, uint16_t cell,
        const TerminalStyle& style, std::string& out) {
    SGR(model, cell >> 8, style, out);
    out += erase_bytes(model, image, from);
    for (int column = from; column < model.shown.columns; ++column) mark(model, row, column, cell);
}

// Whether the rest of the row from column is better erased than written:
// blanks of one background to the end of the screen's row, each of them
// written by the program or known to look so already (what the terminal
// showed is not erased), in fewer bytes than the blanks that need writing.
bool erase_rest(const TerminalModel& model, const ScreenImage& image, int row, int column,
                const TerminalStyle& style) {
    const std::string erase = erase_bytes(model, image, column);
    if (erase.empty()) return false;
    const uint16_t end = image.at(row, image.columns - 1);
    int changed = 0;
    int last_changed = column;
    for (int at = column; at < image.columns; ++at) {
        const uint16_t cell = image.at(row, at);
        if (!blank(cell) || !same_look(cell, end, style)) return false;
        const std::size_t index = cell_index(model, row, at);
        if (model.known[index] && same_look(cell, model.shown.cells[index], style)) continue;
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

// The cursor's shape: DECSCUSR - Set Cursor Style, 1 blinking block, 3
// blinking underline; on the Linux console CSI ? n c, 4 the lower half, 2
// underline.
void shape_cursor(TerminalModel& model, bool block, const TerminalStyle& style, std::string& out) {
    if (model.cursor_block == int(block)) return;
    if (style.console_cursor)
        out += block ? "\x1B[?4c" : "\x1B[?2c";
    else
        out += block ? "\x1B[1 q" : "\x1B[3 q";
    model.cursor_block = block;
}

// DECTCEM - Text Cursor Enable Mode.
void DECTCEM(TerminalModel& model, bool visible, std::string& out) {
    if (model.cursor_visible == int(visible)) return;
    out += visible ? "\x1B[?25h" : "\x1B[?25l";
    model.cursor_visible = visible;
}

// DECSTBM - Set Top and Bottom Margins; the cursor goes home.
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

void forget_terminal_state(TerminalModel& model) {
    model.pen = unknown;
    model.row = unknown;
    model.column = unknown;
    model.cursor_visible = unknown;
    model.cursor_block = unknown;
    model.region_top = unknown;
    model.region_bottom = unknown;
}

// Whether a row of the screen lies on the terminal.
bool on_terminal(const TerminalModel& model, int row) {
    return model.top + row >= 0 && model.top + row < model.rows;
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

bool looks_alike(uint16_t a, uint16_t b, const TerminalStyle& style) {
    if (a == b) return true;
    if (style.colours != Colours::none) return false;
    return uint8_t(a) == uint8_t(b) || (blank(a) && blank(b));
}

bool needs_drawing(bool written, bool known, uint16_t shown, uint16_t cell,
                   const TerminalStyle& style) {
    return written && (!known || !same_look(cell, shown, style));
}

ScreenImage blank_screen(int columns, int rows, uint8_t attribute) {
    ScreenImage image;
    image.columns = columns;
    image.rows = rows;
    image.cells.assign(std::size_t(columns * rows), uint16_t(0x20 | attribute << 8));
    return image;
}

void adopt(TerminalModel& model, const ScreenImage& image, bool cursor_known) {
    model.shown = image;
    model.known.assign(image.cells.size(), 0);
    forget_terminal_state(model);
    // Shells leave no scroll region behind; one that is there anyway is
    // replaced by the program's own at its first scroll.
    model.region_top = whole_screen;
    model.region_bottom = whole_screen;
    // A cursor reported in the last column may be at a pending wrap, where
    // its column is no place to move on from.
    if (cursor_known && on_terminal(model, image.cursor_row) &&
        image.cursor_column < model.columns - 1) {
        model.row = image.cursor_row;
        model.column = image.cursor_column;
    }
}

void render_clear(TerminalModel& model, int columns, int rows, uint8_t attribute,
                  const TerminalStyle& style, std::string& out) {
    SGR(model, attribute, style, out);
    out += "\x1B[H\x1B[2J";  // ED 2 - Erase in Display: all of it
    model.row = model.top <= 0 ? -model.top : unknown;
    model.column = 0;
    const ScreenImage cleared = blank_screen(columns, rows, attribute);
    model.shown.columns = cleared.columns;
    model.shown.rows = cleared.rows;
    model.shown.cells = cleared.cells;
    model.known.assign(cleared.cells.size(), 1);
}

void render(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
            std::string& out, bool place_cursor) {
    if (model.shown.columns != image.columns || model.shown.rows != image.rows) {
        // A screen of another size: nothing of it is known.
        model.shown = image;
        model.known.assign(image.cells.size(), 0);
    }
    if (model.written.size() != image.cells.size()) model.written.assign(image.cells.size(), 0);
    if (place_cursor && !image.cursor_visible) DECTCEM(model, false, out);

    // The written cells in the order of the screen, each once.
    model.order.assign(image.written.begin(), image.written.end());
    std::sort(model.order.begin(), model.order.end());
    model.order.erase(std::unique(model.order.begin(), model.order.end()), model.order.end());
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

const char* cursor_shape_reset(const TerminalStyle& style) {
    return style.console_cursor ? "\x1B[?0c" : "\x1B[0 q";  // the terminal's own shape
}

bool render_scroll(TerminalModel& model, const WindowScroll& scroll, const TerminalStyle& style,
                   std::string& out) {
    ScreenImage& shown = model.shown;
    const int height = scroll.bottom - scroll.top + 1;
    if (scroll.lines == 0 || scroll.lines >= height || scroll.left != 0 ||
        scroll.right != shown.columns - 1 || !on_terminal(model, scroll.bottom))
        return false;
    // A scroll from the screen's first row takes along everything above it on
    // the terminal, as a prompt's scroll would.
    const int region_top = scroll.top == 0 ? 0 : model.top + scroll.top;
    const int region_bottom = model.top + scroll.bottom;
    if (region_top < 0 || region_top >= region_bottom) return false;
    DECSTBM(model, region_top, region_bottom, out);
    move_to(model, scroll.bottom, 0, nullptr, style, out);
    // The rows that come in are blanked in the pen's background, as the PC
    // blanks them in the scroll's attribute.
    SGR(model, scroll.attribute, style, out);
    for (int i = 0; i < scroll.lines; ++i) out += '\n';  // LF at the bottom margin: scroll up
    for (int row = scroll.top; row <= scroll.bottom; ++row) {
        for (int column = 0; column < shown.columns; ++column) {
            const int from = row + scroll.lines;
            const std::size_t at = cell_index(model, row, column);
            if (from <= scroll.bottom) {
                shown.cells[at] = shown.at(from, column);
                model.known[at] = model.known[cell_index(model, from, column)];
            } else {
                shown.cells[at] = uint16_t(0x20 | scroll.attribute << 8);
                model.known[at] = 1;
            }
        }
    }
    return true;
}

void render_release(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
                    std::string& out) {
    DECSTBM(model, whole_screen, whole_screen, out);
    // Only what the program changed is put back.
    if (model.pen != unknown) out += "\x1B[m";  // SGR 0: default attributes
    model.pen = unknown;
    if (on_terminal(model, image.cursor_row) && image.cursor_column < model.columns)
        move_to(model, image.cursor_row, image.cursor_column, nullptr, TerminalStyle{}, out);
    if (model.cursor_block != unknown) out += cursor_shape_reset(style);
    if (model.cursor_visible == 0) out += "\x1B[?25h";
    forget_terminal_state(model);
}

}  // namespace corvane::posix
