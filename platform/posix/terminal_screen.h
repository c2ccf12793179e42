// The emulated PC's screen shown on the terminal: what the PC finds at
// start-up, and the renderer driven at the moments the program lets the
// terminal catch up (a wait for a key, a beep, a scroll, the hand-off, the end).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/emulated/emulated_pc.h"
#include "platform/posix/renderer.h"
#include "platform/posix/terminal.h"
#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// The text screen the PC reports for a terminal of this size. A terminal of
// at least 40 columns and 24 rows is taken over as it is found: a PC text
// screen of 80 columns where the terminal has them (else 40) and the most of
// 50, 43 and 25 rows that fit (25 with 40 columns), laid over a band of the
// terminal (see band_top) from its first column. A 24-row terminal is a
// 25-row screen whose first row lies above the terminal's top. A smaller
// terminal is reported as a text mode (of 80 columns where the terminal has
// them, else 40) whose row count the console does not take over, so that it
// sets its own 25-row mode (clearing the screen) and uses the terminal's
// top-left corner. So is a terminal that did not say where its cursor is:
// its screen cannot be followed.
struct FoundScreen {
    uint8_t video_mode = 3;
    uint8_t rows = 25;
    bool taken_over = true;  // the size is one the console keeps
    int top = 0;             // the terminal's row of the screen's first row, from 0
    uint8_t cursor_row = 0;  // the PC's cursor, from 0: where the terminal's is
    uint8_t cursor_column = 0;
};
FoundScreen found_screen(TerminalSize size, bool cursor_known = true, int cursor_row = 0,
                         int cursor_column = 0);

// The terminal's row (from 0) where a screen of screen_rows begins, the
// terminal's cursor on cursor_row: the cursor's row, or as far down as the
// screen ends on the terminal's last row where fewer rows are left from the
// cursor down. Below 0 where the terminal has fewer rows than the screen.
int band_top(int terminal_rows, int screen_rows, int cursor_row);

// The PC's screen as the renderer sees it, with nothing written.
ScreenImage screen_image(const emulated::EmulatedPc& pc);

// What leaves the terminal as found at every ending: no scroll region
// (the cursor kept where it is), default attributes, the terminal's own
// cursor shape, the cursor shown, no bracketed paste, and the kitty keyboard
// protocol's flags popped where they were pushed.
std::string restore_sequence(bool kitty_keyboard, const TerminalStyle& style);

class TerminalScreen {
public:
    TerminalScreen(Terminal& terminal, TerminalStyle style, bool kitty_keyboard);

    // The terminal shows the PC's screen as found, over the band found
    // (chosen again after each command and change of size where it was taken
    // over); the input modes are set. With cursor_known, the terminal's
    // cursor is where the PC's is.
    void start(emulated::EmulatedPc& pc, const FoundScreen& found, bool cursor_known = false);
    // Everything the PC has drawn since, written now (nothing at all when the
    // PC has not changed since the last flush). Before a look for keys
    // (for_keys), bracketed paste is on while the PC shows its cursor (a line
    // is being edited) and off otherwise.
    void flush(emulated::EmulatedPc& pc, bool for_keys = false);
    // A beep: the BEL byte goes out with the next write, after what is
    // pending, and the screen is left as it is until then.
    void beep();
    // The PC is about to scroll: drawn up to here, then the scroll itself.
    // True when the terminal scrolled as the PC will.
    bool before_scroll(emulated::EmulatedPc& pc, const emulated::ScrollEvent& scroll);
    // The terminal handed back for a command.
    void release(emulated::EmulatedPc& pc);
    // The terminal handed back at the end, with its cursor at column 1 of a
    // row below everything the program showed (the terminal scrolled where
    // that row is below it), as the command interpreter's prompt begins on a
    // new line. An ending by a signal also blanks what the program wrote on
    // the screen's last row, its key line.
    void end(emulated::EmulatedPc& pc, bool by_signal = false);
    // After a command: the input modes again, the cursor position read back
    // into the PC (the band chosen again from it), and the screen taken as
    // the terminal shows it.
    void resume(emulated::EmulatedPc& pc);

private:
    void input_modes_on();
    void paste(bool on);
    void hand_back(emulated::EmulatedPc& pc, bool at_end);
    // A change of the terminal's size or a mode set since the last drawing.
    void catch_up(emulated::EmulatedPc& pc, bool resized);
    // What the PC wrote since, into image_, and its cursor.
    void take_screen(emulated::EmulatedPc& pc);
    // The terminal cleared: every cell of the PC's screen is drawn again.
    void clear(emulated::EmulatedPc& pc);
    // The terminal changed its size: the band follows the terminal's cursor,
    // and every cell the program has written is drawn again.
    void follow_resize(emulated::EmulatedPc& pc);
    // The band's rows on the terminal, erased in its default colours.
    void erase_band_rows();

    Terminal& terminal_;
    TerminalStyle style_;
    bool kitty_keyboard_;
    TerminalModel model_;
    ScreenImage image_;                  // the PC's screen as last taken
    bool banded_ = false;                // taken over as found, over a band of the terminal
    std::vector<uint8_t> ever_written_;  // per cell: the program has written it
    std::vector<int> taken_;             // the cells the PC reported written, last taken
    std::string out_;                    // drawn, not yet written
    int paste_ = 0;                      // bracketed paste is on (1), off (0), unknown (-1)
    int mode_sets_ = 0;                  // the PC's mode sets already shown
    // The PC's changes when a flush for keys last drew it; ~0 once the
    // terminal has been drawn otherwise.
    uint64_t flushed_changes_ = ~uint64_t(0);
};

}  // namespace corvane::posix
