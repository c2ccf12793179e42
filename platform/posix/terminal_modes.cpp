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

const char* cursor_shape_reset(const TerminalStyle& style) {
    return style.console_cursor ? "\x1B[?0c" : "\x1B[0 q";  // the terminal's own shape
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
