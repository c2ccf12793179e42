// render_scroll (renderer.h): a scroll of the PC's screen followed on the
// terminal with a scroll region of its own.

#include <algorithm>

#include "platform/posix/cursor_motion.h"
#include "platform/posix/renderer.h"
#include "platform/posix/sgr.h"
#include "platform/posix/terminal_modes.h"

namespace corvane::posix {

namespace {

// The rows a scroll brought in, which the terminal blanked without the pen's
// brightness, written again blank by blank in the pen.
void write_blank_rows(TerminalModel& model, int first, int last, const TerminalStyle& style,
                      std::string& out) {
    const int columns = std::min(model.columns, model.shown.columns);
    for (int row = first; row <= last; ++row) {
        if (!on_terminal(model, row)) continue;
        move_to(model, row, 0, nullptr, style, out);
        out.append(std::size_t(columns), ' ');
        // In the terminal's last column the cursor waits to wrap.
        model.column = columns < model.columns ? columns : TerminalModel::unknown;
    }
}

}  // namespace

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
    // The window is whole rows: its cells move up in one piece.
    const std::size_t first = cell_index(model, scroll.top, 0);
    const std::size_t moved = cell_index(model, scroll.top + scroll.lines, 0);
    const std::size_t end = cell_index(model, scroll.bottom + 1, 0);
    const std::size_t blanked = first + (end - moved);
    std::copy(shown.cells.begin() + std::ptrdiff_t(moved),
              shown.cells.begin() + std::ptrdiff_t(end),
              shown.cells.begin() + std::ptrdiff_t(first));
    std::copy(model.known.begin() + std::ptrdiff_t(moved),
              model.known.begin() + std::ptrdiff_t(end),
              model.known.begin() + std::ptrdiff_t(first));
    std::fill(shown.cells.begin() + std::ptrdiff_t(blanked),
              shown.cells.begin() + std::ptrdiff_t(end), uint16_t(0x20 | scroll.attribute << 8));
    std::fill(model.known.begin() + std::ptrdiff_t(blanked),
              model.known.begin() + std::ptrdiff_t(end), uint8_t(1));
    if (!erases_in(scroll.attribute, style))
        write_blank_rows(model, scroll.bottom - scroll.lines + 1, scroll.bottom, style, out);
    return true;
}

}  // namespace corvane::posix
