#include "platform/posix/renderer.h"

#include "platform/posix/cp437.h"

namespace corvane::posix {

namespace {

constexpr int unknown = -1;
constexpr int whole_screen = -2;

// Cells that need no change but lie between two that do are written again
// rather than skipped with a cursor movement when there are this few of them.
constexpr int short_gap = 3;
// Blanks up to the end of the row are erased with EL from this many on.
constexpr int erase_from = 4;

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

// SGR - Select Graphic Rendition: from the pen in force to the attribute,
// naming only what changes.
void SGR(TerminalModel& model, int attribute, const TerminalStyle& style, std::string& out) {
    if (style.colours == Colours::none || model.pen == attribute) return;
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & 0x80) != 0;
    out += "\x1B[";
    bool first = true;
    const auto separate = [&] {
        if (!first) out += ';';
        first = false;
    };
    if (model.pen == unknown) {
        out += '0';  // SGR 0: reset, then all of it
        first = false;
    }
    const int old = model.pen;
    if (old == unknown || (old & 0x0F) != foreground) {
        separate();
        append_colour(out, foreground, false, style);
    }
    if (old == unknown || ((old >> 4) & 0x07) != background) {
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

// CUP - Cursor Position; or CUF - Cursor Forward along the row; or CR LF to
// the start of the next row where that cannot scroll.
void move_to(TerminalModel& model, int row, int column, std::string& out) {
    if (model.row == row && model.column == column) return;
    const int bottom_margin = model.region_top >= 0 ? model.region_bottom : model.rows - 1;
    if (model.row != unknown && row == model.row + 1 && column == 0 && model.row != bottom_margin &&
        model.region_top != unknown) {
        out += "\r\n";
    } else if (model.row == row && model.column != unknown && column > model.column &&
               column - model.column < 10) {
        out += "\x1B[";
        if (column - model.column > 1) append_number(out, column - model.column);
        out += 'C';
    } else {
        out += "\x1B[";
        if (row > 0 || column > 0) append_number(out, row + 1);
        if (column > 0) {
            out += ';';
            append_number(out, column + 1);
        }
        out += 'H';
    }
    model.row = row;
    model.column = column;
}

bool blank(uint16_t cell) {
    const uint8_t character = uint8_t(cell);
    return character == 0x20 || character == 0x00;
}

void put(TerminalModel& model, int row, int column, uint16_t cell, const TerminalStyle& style,
         std::string& out) {
    SGR(model, cell >> 8, style, out);
    append_glyph(out, uint8_t(cell), style);
    model.shown.cells[std::size_t(row * model.shown.columns + column)] = cell;
    // A character in the terminal's last column leaves its cursor at the
    // pending wrap, where moving on by one is not what the next cell needs.
    model.column = column + 1 < model.columns ? column + 1 : unknown;
}

// EL - Erase in Line: from the cursor to the end of the row, in the pen's colours.
void EL(TerminalModel& model, int row, int from, uint16_t cell, const TerminalStyle& style,
        std::string& out) {
    SGR(model, cell >> 8, style, out);
    out += "\x1B[K";
    for (int column = from; column < model.shown.columns; ++column)
        model.shown.cells[std::size_t(row * model.shown.columns + column)] = cell;
}

// Writes columns first to last of the row.
void draw_run(TerminalModel& model, const ScreenImage& image, int row, int first, int last,
              const TerminalStyle& style, std::string& out) {
    // Blanks of one attribute that reach the end of a row the terminal ends
    // with too are erased instead of written.
    int tail = last + 1;
    if (last == image.columns - 1 && model.columns == image.columns) {
        const uint16_t end = image.at(row, last);
        while (tail > first && blank(image.at(row, tail - 1)) &&
               (image.at(row, tail - 1) >> 8) == (end >> 8))
            --tail;
        if (last + 1 - tail < erase_from) tail = last + 1;
    }
    move_to(model, row, first, out);
    for (int column = first; column < tail; ++column)
        put(model, row, column, image.at(row, column), style, out);
    if (tail <= last)
        EL(model, row, tail, uint16_t(0x20 | (image.at(row, last) & 0xFF00)), style, out);
}

// DECSCUSR - Set Cursor Style: 1 blinking block, 3 blinking underline.
void DECSCUSR(TerminalModel& model, bool block, std::string& out) {
    if (model.cursor_block == int(block)) return;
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
    model.row = 0;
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

}  // namespace

ScreenImage blank_screen(int columns, int rows, uint8_t attribute) {
    ScreenImage image;
    image.columns = columns;
    image.rows = rows;
    image.cells.assign(std::size_t(columns * rows), uint16_t(0x20 | attribute << 8));
    return image;
}

void adopt(TerminalModel& model, const ScreenImage& image) {
    model.shown = image;
    forget_terminal_state(model);
    // Shells leave no scroll region behind; one that is there anyway is
    // replaced by the program's own at its first scroll.
    model.region_top = whole_screen;
    model.region_bottom = whole_screen;
}

void render_clear(TerminalModel& model, int columns, int rows, uint8_t attribute,
                  const TerminalStyle& style, std::string& out) {
    SGR(model, attribute, style, out);
    out += "\x1B[H\x1B[2J";  // ED 2 - Erase in Display: all of it
    model.row = 0;
    model.column = 0;
    const ScreenImage cleared = blank_screen(columns, rows, attribute);
    model.shown.columns = cleared.columns;
    model.shown.rows = cleared.rows;
    model.shown.cells = cleared.cells;
}

void render(TerminalModel& model, const ScreenImage& image, const TerminalStyle& style,
            std::string& out, bool place_cursor) {
    if (model.shown.columns != image.columns || model.shown.rows != image.rows) {
        // A screen of another size: every cell of it is drawn.
        model.shown = image;
        for (uint16_t& cell : model.shown.cells) cell ^= 0x0100;
    }
    if (place_cursor && !image.cursor_visible) DECTCEM(model, false, out);

    const int rows = image.rows < model.rows ? image.rows : model.rows;
    const int columns = image.columns < model.columns ? image.columns : model.columns;
    for (int row = 0; row < rows; ++row) {
        int column = 0;
        while (column < columns) {
            if (image.at(row, column) == model.shown.at(row, column)) {
                ++column;
                continue;
            }
            const int first = column;
            int last = column;
            for (int next = column + 1; next < columns && next - last <= short_gap + 1; ++next)
                if (image.at(row, next) != model.shown.at(row, next)) last = next;
            draw_run(model, image, row, first, last, style, out);
            column = last + 1;
        }
    }

    if (place_cursor && image.cursor_visible) {
        if (image.cursor_row < model.rows && image.cursor_column < model.columns)
            move_to(model, image.cursor_row, image.cursor_column, out);
        DECSCUSR(model, image.cursor_block, out);
        DECTCEM(model, true, out);
    }
}

void render_scroll(TerminalModel& model, const emulated::ScrollEvent& scroll,
                   const TerminalStyle& style, std::string& out) {
    ScreenImage& shown = model.shown;
    const int height = scroll.bottom - scroll.top + 1;
    if (scroll.lines == 0 || scroll.lines >= height || scroll.left != 0 ||
        scroll.right != shown.columns - 1 || scroll.bottom >= model.rows)
        return;
    DECSTBM(model, scroll.top, scroll.bottom, out);
    move_to(model, scroll.bottom, 0, out);
    // The rows that come in are blanked in the pen's background, as the PC
    // blanks them in the scroll's attribute.
    SGR(model, scroll.attribute, style, out);
    for (int i = 0; i < scroll.lines; ++i) out += '\n';  // LF at the bottom margin: scroll up
    for (int row = scroll.top; row <= scroll.bottom; ++row) {
        for (int column = 0; column < shown.columns; ++column) {
            const int from = row + scroll.lines;
            shown.cells[std::size_t(row * shown.columns + column)] =
                from <= scroll.bottom ? shown.at(from, column)
                                      : uint16_t(0x20 | scroll.attribute << 8);
        }
    }
}

void render_release(TerminalModel& model, const ScreenImage& image, std::string& out) {
    DECSTBM(model, whole_screen, whole_screen, out);
    // Only what the program changed is put back.
    if (model.pen != unknown) out += "\x1B[0m";  // SGR 0: default attributes
    model.pen = unknown;
    if (image.cursor_row < model.rows && image.cursor_column < model.columns)
        move_to(model, image.cursor_row, image.cursor_column, out);
    if (model.cursor_block != unknown) out += "\x1B[0 q";  // DECSCUSR 0: the terminal's own shape
    if (model.cursor_visible == 0) out += "\x1B[?25h";
    forget_terminal_state(model);
}

}  // namespace corvane::posix
