#include "platform/posix/terminal_screen.h"

#include <algorithm>
#include <string>

#include "platform/posix/terminal_signals.h"

namespace corvane::posix {

namespace {

constexpr int cursor_timeout_ms = 500;
constexpr int most_rows = 60;
// The smallest terminal taken over as it is found.
constexpr int least_columns = 40;
constexpr int least_rows = 24;

bool kept_rows(int rows) { return rows == 25 || rows == 43 || rows == 50; }

// ESC 7 / ESC 8: DECSC, DECRC - save and restore the cursor around DECSTBM,
// which would move it home.
constexpr const char* reset_region =
    "\x1B"
    "7\x1B[r\x1B"
    "8";
// SGR 0, IRM off (Insertion Replacement Mode), DECAWM on (autowrap), and
// DECSTBM with no margins between DECSC and DECRC.
constexpr const char* after_command =
    "\x1B[m\x1B[4l\x1B[?7h\x1B"
    "7\x1B[r\x1B"
    "8";
constexpr const char* paste_on = "\x1B[?2004h";  // bracketed paste
constexpr const char* paste_off = "\x1B[?2004l";
constexpr const char* kitty_push = "\x1B[>1u";  // kitty: disambiguate escape codes
constexpr const char* kitty_pop = "\x1B[<u";

}  // namespace

int band_top(int terminal_rows, int screen_rows, int cursor_row) {
    const int lowest = terminal_rows - screen_rows;
    return cursor_row < lowest ? cursor_row : lowest;
}

FoundScreen found_screen(TerminalSize size, bool cursor_known, int cursor_row, int cursor_column) {
    FoundScreen found;
    found.taken_over = size.columns >= least_columns && size.rows >= least_rows && cursor_known;
    if (found.taken_over) {
        const bool wide = size.columns >= 80;
        found.video_mode = wide ? 3 : 1;
        found.rows = wide && size.rows >= 50 ? 50 : wide && size.rows >= 43 ? 43 : 25;
        found.top = band_top(size.rows, found.rows, cursor_row);
        found.cursor_row = uint8_t(cursor_row - found.top);
        const int columns = wide ? 80 : 40;
        found.cursor_column = uint8_t(cursor_column < columns ? cursor_column : columns - 1);
    } else {
        // 80 columns where the terminal has them, else 40, as over a band.
        found.video_mode = size.columns >= 80 ? 3 : 1;
        int rows = size.rows < 2 ? 2 : size.rows > most_rows ? most_rows : size.rows;
        if (kept_rows(rows)) --rows;
        found.rows = uint8_t(rows);
    }
    return found;
}

namespace {

// The cursor as the PC has it, into the image.
void take_cursor(const emulated::EmulatedPc& pc, ScreenImage& image) {
    image.cursor_row = pc.cursor_row();
    image.cursor_column = pc.cursor_column();
    image.cursor_visible = pc.cursor_visible();
    // The insert shape covers half the cell or more; the normal one is a line.
    const int start = (pc.cursor_shape() >> 8) & 0x1F;
    const int end = pc.cursor_shape() & 0x1F;
    image.cursor_block = end - start >= 3;
}

// A cell of the page, from the page's video memory.
uint16_t cell_of(const uint8_t* page, int index) {
    return uint16_t(page[2 * index] | page[2 * index + 1] << 8);
}

}  // namespace

ScreenImage screen_image(const emulated::EmulatedPc& pc) {
    ScreenImage image;
    image.columns = pc.columns();
    image.rows = pc.rows();
    image.cells.resize(std::size_t(image.columns * image.rows));
    const uint8_t* page = pc.page_cells();
    for (int index = 0; index < image.columns * image.rows; ++index)
        image.cells[std::size_t(index)] = cell_of(page, index);
    take_cursor(pc, image);
    return image;
}

std::string restore_sequence(bool kitty_keyboard, const TerminalStyle& style) {
    std::string bytes = reset_region;
    bytes += "\x1B[0m";  // SGR 0
    cursor_shape_reset(style, bytes);
    bytes += "\x1B[?25h";  // DECTCEM on
    bytes += paste_off;
    if (kitty_keyboard) bytes += kitty_pop;
    return bytes;
}

TerminalScreen::TerminalScreen(Terminal& terminal, TerminalStyle style, bool kitty_keyboard)
    : terminal_(terminal), style_(style), kitty_keyboard_(kitty_keyboard) {}

void TerminalScreen::input_modes_on() {
    if (kitty_keyboard_) out_ += kitty_push;
}

void TerminalScreen::paste(bool on) {
    if (paste_ == int(on)) return;
    out_ += on ? paste_on : paste_off;
    paste_ = on;
}

void TerminalScreen::start(emulated::EmulatedPc& pc, const FoundScreen& found, bool cursor_known) {
    const TerminalSize size = terminal_.size();
    model_.columns = size.columns;
    model_.rows = size.rows;
    banded_ = found.taken_over;
    model_.top = banded_ ? found.top : 0;
    image_ = screen_image(pc);
    ever_written_.assign(image_.cells.size(), 0);
    pc.take_written_cells(image_.written);
    image_.written.clear();
    adopt(model_, image_, cursor_known);
    mode_sets_ = pc.mode_sets();
    input_modes_on();
    terminal_.set_restore_sequence(restore_sequence(kitty_keyboard_, style_));
    terminal_.write(out_);
    out_.clear();
}

void TerminalScreen::take_screen(emulated::EmulatedPc& pc) {
    if (image_.columns != pc.columns() || image_.rows != pc.rows()) {
        image_ = screen_image(pc);
        pc.take_written_cells(image_.written);
        ever_written_.assign(image_.cells.size(), 0);
        for (int index : image_.written) ever_written_[std::size_t(index)] = 1;
        return;
    }
    pc.take_written_cells(taken_);
    const uint8_t* page = pc.page_cells();
    for (int index : taken_) {
        image_.cells[std::size_t(index)] = cell_of(page, index);
        ever_written_[std::size_t(index)] = 1;
    }
    image_.written.insert(image_.written.end(), taken_.begin(), taken_.end());
    take_cursor(pc, image_);
}

void TerminalScreen::clear(emulated::EmulatedPc& pc) {
    take_screen(pc);
    // A screen of the PC's own mode lies in the terminal's top-left corner
    // again, also where it followed a command's output down.
    if (!banded_) model_.top = 0;
    render_clear(model_, pc.columns(), pc.rows(), 0x07, style_, out_);
    image_.written.resize(image_.cells.size());
    for (std::size_t index = 0; index < image_.cells.size(); ++index)
        image_.written[index] = int(index);
}

void TerminalScreen::flush(emulated::EmulatedPc& pc, bool for_keys) {
    const bool resized = take_resized();
    // A look for keys again with nothing changed (the PC waits, or was woken
    // by a signal that changed nothing on screen) draws nothing.
    if (for_keys && !resized && out_.empty() && pc.changes() == flushed_changes_) return;
    flushed_changes_ = for_keys ? pc.changes() : ~uint64_t(0);
    catch_up(pc, resized);
    take_screen(pc);
    render(model_, image_, style_, out_);
    image_.written.clear();
    // Only the line input shows the cursor while it waits for keys; a paste
    // is typed text there. Elsewhere a key is an answer, and the bytes of a
    // paste are no use.
    if (for_keys) paste(image_.cursor_visible);
    terminal_.write(out_);
    out_.clear();
}

void TerminalScreen::beep() {
    out_ += '\a';  // BEL
}

void TerminalScreen::catch_up(emulated::EmulatedPc& pc, bool resized) {
    const TerminalSize size =
        resized ? terminal_.size() : TerminalSize{model_.columns, model_.rows};
    if (size.columns != model_.columns || size.rows != model_.rows) {
        model_.columns = size.columns;
        model_.rows = size.rows;
        // Over a band, the terminal's text is the user's and is kept; on a
        // screen of the PC's own mode, what the terminal shows after a change
        // of size is its own affair: cleared and drawn again.
        if (banded_)
            follow_resize(pc);
        else
            clear(pc);
    }
    if (pc.mode_sets() != mode_sets_) {
        mode_sets_ = pc.mode_sets();
        clear(pc);
    }
}

void TerminalScreen::follow_resize(emulated::EmulatedPc& pc) {
    take_screen(pc);
    // The terminal keeps its cursor with the text around it: the band moves
    // as far as the cursor did, and ends on the terminal's last row at most.
    const int anchor = model_.row >= 0 ? model_.row : image_.cursor_row;
    int row = 0;
    int column = 0;
    if (terminal_.query_cursor(cursor_timeout_ms, row, column)) model_.top = row - anchor;
    // A band that lay above the terminal's top comes down as far as the
    // terminal now has rows for it: a terminal made taller again shows the
    // whole screen (a terminal that has moved rows into its scrollback does
    // not give them back).
    const int lowest_top = model_.rows < image_.rows ? model_.rows - image_.rows : 0;
    if (model_.top < lowest_top) model_.top = lowest_top;
    // The screen no longer fits below the cursor: the terminal's text
    // scrolls up by the rows missing, line feeds on its last row as under a
    // prompt, so that what the program wrote stays where the band is. A
    // screen taller than the terminal scrolls no further than keeps the
    // cursor's row on it.
    const int missing = model_.top - (model_.rows - image_.rows);
    const int cursor_row = model_.top + anchor;  // the terminal's
    const int lines = missing < cursor_row ? missing : cursor_row;
    // Nothing is scrolled or erased in the PC's colours: the rows that come
    // in, and the cells erased that the program never wrote, keep the
    // terminal's own.
    out_ += "\x1B[m\x1B[r";  // SGR 0, DECSTBM: no region
    if (lines > 0) {
        out_ += "\x1B[" + std::to_string(model_.rows) + "H";  // CUP
        out_.append(std::size_t(lines), '\n');
        model_.top -= lines;
    }
    // The terminal may have rewrapped the program's rows on a change of
    // width, and moved them as it liked (kitty moves its text up, and leaves
    // its cursor where it was): the band's rows are erased, and all the
    // program wrote is drawn again, so that one copy of the screen is left
    // and no piece of another.
    erase_band_rows();
    adopt(model_, image_);
    // Whether the terminal kept a scroll region is not known.
    model_.region_top = -1;
    model_.region_bottom = -1;
    for (std::size_t index = 0; index < ever_written_.size(); ++index)
        if (ever_written_[index]) image_.written.push_back(int(index));
}

void TerminalScreen::erase_band_rows() {
    for (int row = 0; row < image_.rows; ++row) {
        const int terminal_row = model_.top + row;
        if (terminal_row < 0 || terminal_row >= model_.rows) continue;
        // CUP, EL 2 - Erase in Line: all of it.
        out_ += "\x1B[" + std::to_string(terminal_row + 1) + "H\x1B[2K";
    }
}

bool TerminalScreen::before_scroll(emulated::EmulatedPc& pc, const emulated::ScrollEvent& scroll) {
    flushed_changes_ = ~uint64_t(0);
    if (pc.mode_sets() != mode_sets_) {
        mode_sets_ = pc.mode_sets();
        clear(pc);
    }
    take_screen(pc);
    // The cursor is hidden first where the PC hides it, but shown only by
    // the flush after the scroll: shown and shaped here, it could be hidden
    // again before the bytes are even written.
    render(model_, image_, style_, out_, !image_.cursor_visible);
    image_.written.clear();
    const WindowScroll window{scroll.lines, scroll.attribute, scroll.top,
                              scroll.left,  scroll.bottom,    scroll.right};
    if (!render_scroll(model_, window, style_, out_)) return false;
    // The PC will not note the cells it moves: they are moved here as well.
    const auto cell = [&](int row, int column) {
        return image_.cells.begin() + std::ptrdiff_t(row * image_.columns + column);
    };
    const int width = scroll.right - scroll.left + 1;
    for (int row = scroll.top; row <= scroll.bottom; ++row) {
        const int from = row + scroll.lines;
        if (from <= scroll.bottom)
            std::copy_n(cell(from, scroll.left), width, cell(row, scroll.left));
        else
            std::fill_n(cell(row, scroll.left), width, uint16_t(0x20 | scroll.attribute << 8));
    }
    return true;
}

void TerminalScreen::release(emulated::EmulatedPc& pc) { hand_back(pc, false); }

void TerminalScreen::end(emulated::EmulatedPc& pc, bool by_signal) {
    if (by_signal) {
        // The program's own ending removes its key line from the screen's last
        // row; one that ends by a signal cannot, so it is blanked here, where
        // the program has written it. The only other text there can be the
        // exit pause's request for a key, which the signal has answered.
        take_screen(pc);
        const int row = image_.rows - 1;
        for (int column = 0; column < image_.columns; ++column) {
            const int index = row * image_.columns + column;
            if (!ever_written_[std::size_t(index)]) continue;
            image_.cells[std::size_t(index)] = 0x0720;
            image_.written.push_back(index);
        }
    }
    hand_back(pc, true);
}

void TerminalScreen::hand_back(emulated::EmulatedPc& pc, bool at_end) {
    // What the PC shows, then the cursor as the terminal is handed back with it.
    flushed_changes_ = ~uint64_t(0);
    catch_up(pc, take_resized());
    take_screen(pc);
    render(model_, image_, style_, out_, false);
    image_.written.clear();
    render_release(model_, image_, style_, out_, at_end);
    paste(false);
    if (kitty_keyboard_) out_ += kitty_pop;
    terminal_.write(out_);
    out_.clear();
}

void TerminalScreen::resume(emulated::EmulatedPc& pc) {
    int row = 0;
    int column = 0;
    const TerminalSize size = terminal_.size();
    model_.columns = size.columns;
    model_.rows = size.rows;
    // Where the cursor cannot be read back, it is taken as on the terminal's
    // last row, where a command's output leaves it once it has filled the
    // terminal: so the farewell follows that output.
    const bool answered = terminal_.query_cursor(cursor_timeout_ms, row, column);
    if (!answered) {
        row = size.rows - 1;
        column = 0;
    }
    // The cursor where the command left it, on the PC's screen: over the band
    // where the cursor is still inside it on the terminal (so the screen's
    // last row is still the one the program wrote), over a band chosen again
    // from it otherwise. A screen taller than the terminal ends on its last
    // row.
    const bool inside =
        row >= model_.top && row < model_.top + pc.rows() && model_.top + pc.rows() <= size.rows;
    if (!inside) model_.top = band_top(size.rows, pc.rows(), row);
    row -= model_.top;
    const bool cursor_known = answered && row < pc.rows() && column < pc.columns();
    if (row >= pc.rows()) row = pc.rows() - 1;
    if (column >= pc.columns()) column = pc.columns() - 1;
    pc.move_cursor(row, column);
    take_screen(pc);
    image_.written.clear();
    adopt(model_, image_, cursor_known);
    flushed_changes_ = ~uint64_t(0);
    // What the drawing relies on, whatever the command left: no insert mode,
    // autowrap, default attributes (also where no colours are drawn), no
    // scroll region (DECSTBM moves the cursor, so it is saved around it).
    // The cursor and bracketed paste are set as the PC has them when they are
    // next drawn, and bracketed paste is off at the end.
    out_ += after_command;
    paste_ = -1;
    input_modes_on();
    terminal_.write(out_);
    out_.clear();
}

}  // namespace corvane::posix
