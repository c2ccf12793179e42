// The PC's screen shown through a pseudo-terminal: what start-up, a scroll,
// a mode set, the hand-off and the way back write, fed to libvterm.
#include "platform/posix/terminal_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <csignal>
#include <cstring>
#include <string>

#include "tests/pseudo_terminal.h"

namespace corvane::posix {
namespace {

class ScreenOnPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        const PseudoTerminalPair pair = open_pseudo_terminal();
        master_ = pair.master;
        side_ = pair.side;
        ASSERT_GE(master_, 0);
        ASSERT_GE(side_, 0);
        terminal_.attach(side_, true);
        terminal_.enter_raw();
        vt_ = vterm_new(25, 80);
        vterm_set_utf8(vt_, 1);
        vterm_screen_reset(vterm_obtain_screen(vt_), 1);
    }
    void TearDown() override {
        terminal_.leave_raw();
        vterm_free(vt_);
        ::close(side_);
        ::close(master_);
    }
    // What has been written to the terminal since the last call, also fed to libvterm.
    std::string written() {
        std::string bytes;
        char buffer[4096];
        for (;;) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) break;
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, std::size_t(got));
        }
        vterm_input_write(vt_, bytes.data(), bytes.size());
        return bytes;
    }
    std::string row(int row) {
        std::string text;
        for (int column = 0; column < 80; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &cell);
            text += cell.chars[0] == 0 ? ' ' : char(cell.chars[0]);
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    VTermPos cursor() {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return position;
    }

    int master_ = -1, side_ = -1;
    Terminal terminal_;
    VTerm* vt_ = nullptr;
};

TEST_F(ScreenOnPseudoTerminal, DrawsScrollsAndHandsTheTerminalBackAndForth) {
    emulated::Config config;
    config.cursor_row = 24;  // the last row, which keeps what it shows
    emulated::EmulatedPc pc(config);
    TerminalScreen screen(terminal_, {Colours::ansi16, true}, true);
    pc.move_cursor(24, 0);
    const std::string shell = "\x1B[25;1Hshell$ ";
    vterm_input_write(vt_, shell.data(), shell.size());
    screen.start(pc, {});
    EXPECT_EQ(written(), "\x1B[>1u");  // kitty keys pushed

    // The PC writes on row 23, then scrolls rows 0 to 23 as the console does.
    pc.move_cursor(23, 0);
    pc.teletype("first");
    screen.before_scroll(pc, {1, 0x07, 0, 0, 23, 79});
    pc.scroll_up(1, 0x07, 0, 0, 23, 79);
    pc.move_cursor(23, 0);
    pc.teletype("second");
    screen.flush(pc);
    written();
    EXPECT_EQ(row(22), "first");
    EXPECT_EQ(row(23), "second");
    EXPECT_EQ(row(24), "shell$");

    // The hand-off: the terminal as found, the cursor where the output is.
    pc.move_cursor(23, 6);
    screen.release(pc);
    const std::string handed = written();
    EXPECT_NE(handed.find("\x1B[<u"), std::string::npos) << testing::PrintToString(handed);
    EXPECT_EQ(cursor().row, 23);
    EXPECT_EQ(cursor().col, 6);

    // The command prints a line; the cursor is then read back into the PC.
    const char answer[] = "\x1B[25;1R";
    ASSERT_EQ(::write(master_, answer, sizeof answer - 1), ssize_t(sizeof answer - 1));
    screen.resume(pc);
    EXPECT_EQ(pc.cursor_row(), 24);
    EXPECT_EQ(pc.cursor_column(), 0);
    const std::string back = written();
    // What the command may have left is put right: SGR 0, no insert mode,
    // autowrap, no scroll region (the cursor saved around it).
    EXPECT_EQ(back,
              "\x1B[6n\x1B[m\x1B[4l\x1B[?7h\x1B"
              "7\x1B[r\x1B"
              "8\x1B[>1u");

    // A mode set clears the terminal.
    pc.set_video_mode(3);
    screen.flush(pc);
    written();
    for (int r = 0; r < 25; ++r) EXPECT_EQ(row(r), "") << r;
}

// A scroll draws what the PC holds before it, but the cursor is shown and
// shaped only by the flush after it: not shown for a cursor hidden in the
// same write, and still shown where the PC shows it.
TEST_F(ScreenOnPseudoTerminal, AScrollNeitherShowsNorShapesTheCursor) {
    for (const bool hidden_after : {true, false}) {
        SCOPED_TRACE(hidden_after ? "hidden after the scroll" : "shown after the scroll");
        emulated::Config config;
        config.cursor_row = 24;  // found on the last row: each new line scrolls
        emulated::EmulatedPc pc(config);
        TerminalScreen screen(terminal_, {Colours::ansi16, true}, false);
        screen.start(pc, {});
        written();
        pc.teletype("first");
        screen.before_scroll(pc, {1, 0x07, 0, 0, 23, 79});
        pc.scroll_up(1, 0x07, 0, 0, 23, 79);
        pc.set_cursor_shape(hidden_after ? 0x2000 : 0x0607);
        screen.flush(pc, true);
        const std::string bytes = written();
        EXPECT_EQ(bytes.find("\x1B[?25h") == std::string::npos, hidden_after)
            << testing::PrintToString(bytes);
        EXPECT_EQ(bytes.find(" q") == std::string::npos, hidden_after)
            << testing::PrintToString(bytes);
        const std::size_t shown = bytes.find("\x1B[?25h");
        if (shown != std::string::npos) {
            EXPECT_EQ(bytes.find("\x1B[?25l", shown), std::string::npos) << "shown, then hidden";
        }
        screen.release(pc);
        written();
    }
}

// Bracketed paste is on only while the PC edits a line (its cursor shown as it
// looks for keys), and off again when the terminal is handed back.
TEST_F(ScreenOnPseudoTerminal, BracketedPasteOnlyWhileALineIsEdited) {
    emulated::Config config;
    config.cursor_row = 24;
    emulated::EmulatedPc pc(config);
    TerminalScreen screen(terminal_, {Colours::ansi16, true}, false);
    screen.start(pc, {}, true);
    EXPECT_EQ(written(), "");

    pc.set_cursor_shape(0x2000);  // hidden: a question waits for its answer
    screen.flush(pc, true);
    EXPECT_EQ(written().find("\x1B[?2004"), std::string::npos);

    pc.set_cursor_shape(0x0607);  // the line input's cursor
    screen.flush(pc, true);
    EXPECT_NE(written().find("\x1B[?2004h"), std::string::npos);
    pc.teletype('a');  // a beep or a quick look between keys leaves it on
    screen.flush(pc);
    EXPECT_EQ(written().find("\x1B[?2004"), std::string::npos);

    screen.release(pc);
    EXPECT_NE(written().find("\x1B[?2004l"), std::string::npos);
    screen.release(pc);
    EXPECT_EQ(written().find("\x1B[?2004"), std::string::npos) << "once is enough";
}

// Over a band of a taller terminal: the PC's rows lie from the band's first
// row, a scroll takes the text above the band along, and after a command the
// band stays while the cursor is inside it, and follows the cursor otherwise.
TEST_F(ScreenOnPseudoTerminal, TheScreenLiesOverABandChosenAgainAfterACommand) {
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    ASSERT_EQ(::ioctl(side_, TIOCSWINSZ, &size), 0);
    vterm_set_size(vt_, 30, 100);
    const std::string shell = "shell 1\r\nshell 2\r\nshell 3\r\n";
    vterm_input_write(vt_, shell.data(), shell.size());
    const FoundScreen found = found_screen({100, 30}, true, 3, 0);
    ASSERT_EQ(found.top, 3);
    emulated::Config config;
    config.cursor_row = found.cursor_row;
    emulated::EmulatedPc pc(config);
    TerminalScreen screen(terminal_, {Colours::ansi16, true}, false);
    screen.start(pc, found, true);
    pc.teletype("Corvane\r\n");
    pc.move_cursor(23, 0);
    pc.teletype("view's last row");
    screen.flush(pc);
    written();
    EXPECT_EQ(row(0), "shell 1");
    EXPECT_EQ(row(3), "Corvane");
    EXPECT_EQ(row(26), "view's last row");

    // The view scrolls: the shell's text above the band goes up with it.
    screen.before_scroll(pc, {1, 0x07, 0, 0, 23, 79});
    screen.flush(pc);
    written();
    EXPECT_EQ(row(0), "shell 2");
    EXPECT_EQ(row(2), "Corvane");
    EXPECT_EQ(row(25), "view's last row");

    struct Command {
        const char* moves;          // the command's output: where it leaves the cursor
        const char* cursor_report;  // as the terminal reports it
        int pc_row;                 // the PC's cursor afterwards, from 0
        int terminal_row;           // where the PC's row is drawn, from 0
    };
    const Command commands[] = {
        {"\x1B[12H", "\x1B[12;1R", 8, 11},   // inside the band: it stays
        {"\x1B[30H", "\x1B[30;1R", 24, 29},  // below it: the band ends on the last row
        {"\x1B[30H", "\x1B[30;1R", 24, 29},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.cursor_report);
        screen.release(pc);
        written();
        vterm_input_write(vt_, command.moves, std::strlen(command.moves));
        ASSERT_EQ(::write(master_, command.cursor_report, std::strlen(command.cursor_report)),
                  ssize_t(std::strlen(command.cursor_report)));
        screen.resume(pc);
        EXPECT_EQ(pc.cursor_row(), command.pc_row);
        pc.teletype("bye");
        screen.flush(pc);
        written();
        EXPECT_EQ(row(command.terminal_row), "bye");
        pc.move_cursor(command.pc_row, 0);
        pc.teletype("   ");
    }
}

// A change of size while the program waits: the terminal may move its text
// as it likes (kitty moves it up when a shrink leaves it too many rows, and
// reports its cursor on the row where it was). Whatever it did, the screen is
// drawn again once, over the band from the cursor reported, its rows erased
// first in the terminal's own colours: no second copy, no black row.
TEST_F(ScreenOnPseudoTerminal, AChangeOfSizeLeavesOneCopyOfTheScreen) {
    struct Case {
        const char* name;
        int columns, rows;   // the terminal's size afterwards
        const char* moves;   // what the terminal does to its text
        const char* report;  // where it says its cursor is
        int first_row;       // where the screen's first row is then drawn
    };
    // clang-format off
    const Case cases[] = {
        {"narrower, up 1, the cursor where it was", 60, 25, "\x1B[25H\n", "\x1B[14;6R", 0},
        {"narrower, up 1, the cursor with the text", 60, 25, "\x1B[25H\n", "\x1B[13;6R", 0},
        {"5 rows fewer, up 5, the cursor where it was", 80, 20, "\x1B[25H\n\n\n\n\n",
         "\x1B[14;6R", -5},
        {"5 rows fewer, up 5, the cursor with the text", 80, 20, "\x1B[25H\n\n\n\n\n",
         "\x1B[9;6R", -5},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {  // a fresh terminal for each
            TearDown();
            SetUp();
        }
        emulated::EmulatedPc pc(emulated::Config{});
        TerminalScreen screen(terminal_, {Colours::ansi16, true}, false);
        screen.start(pc, found_screen({80, 25}, true, 0, 0), true);
        for (int r = 0; r < 14; ++r) {
            pc.move_cursor(r, 0);
            pc.teletype("row " + std::to_string(r));
        }
        pc.move_cursor(24, 0);
        pc.teletype("the key line");
        pc.move_cursor(13, 5);
        screen.flush(pc);
        written();

        vterm_input_write(vt_, c.moves, std::strlen(c.moves));
        vterm_set_size(vt_, c.rows, c.columns);
        winsize size{};
        size.ws_col = uint16_t(c.columns);
        size.ws_row = uint16_t(c.rows);
        ASSERT_EQ(::ioctl(side_, TIOCSWINSZ, &size), 0);
        ::raise(SIGWINCH);
        ASSERT_EQ(::write(master_, c.report, std::strlen(c.report)),
                  ssize_t(std::strlen(c.report)));
        screen.flush(pc, true);
        written();
        for (int r = 0; r < c.rows; ++r) {
            const int pc_row = r - c.first_row;
            const std::string want = pc_row == 24                 ? "the key line"
                                     : pc_row >= 0 && pc_row < 14 ? "row " + std::to_string(pc_row)
                                                                  : "";
            EXPECT_EQ(row(r), want) << "row " << r;
            for (int column = 0; column < c.columns; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{r, column}, &cell);
                if (cell.chars[0] == 0) {  // a cell erased: in the terminal's own colours
                    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << r << "," << column;
                }
            }
        }
    }
}

}  // namespace
}  // namespace corvane::posix
