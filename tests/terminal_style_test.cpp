// How the screen is drawn, decided from TERM, COLORTERM, NO_COLOR and the
// locale; and the screen the PC finds on a terminal of each size.
#include "platform/posix/terminal_style.h"

#include <gtest/gtest.h>

#include "platform/posix/terminal_screen.h"

namespace corvane::posix {
namespace {

TEST(TerminalStyle, FollowsTheEnvironment) {
    struct Case {
        const char* term;
        const char* colorterm;
        const char* no_color;
        const char* codeset;
        Colours colours;
        bool utf8;
        bool console_cursor = false;
        bool answers_queries = true;  // the cursor position is asked for
        bool linux_console = false;   // also bright as SGR 1 with 30-37
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, nullptr, "UTF-8", Colours::ansi16, true},
        {"xterm-256color", "truecolor", nullptr, "UTF-8", Colours::truecolor, true},
        {"tmux-256color", "24bit", nullptr, "utf8", Colours::truecolor, true},
        {"xterm", "yes", nullptr, "ANSI_X3.4-1968", Colours::ansi16, false},  // the C locale
        {"linux", nullptr, nullptr, "ISO-8859-1", Colours::ansi16, false, true, true, true},
        {"linux-16color", nullptr, nullptr, "UTF-8", Colours::ansi16, true, true, true, true},
        // The console has 16 colours, whatever COLORTERM says.
        {"linux", "truecolor", nullptr, "UTF-8", Colours::ansi16, true, true, true, true},
        {"linux", nullptr, "1", "UTF-8", Colours::none, true, true, true, true},
        {"xterm", "truecolor", "1", "UTF-8", Colours::none, true},
        {"xterm", nullptr, "", "UTF-8", Colours::ansi16, true},  // NO_COLOR set but empty
        {"dumb", "truecolor", nullptr, "UTF-8", Colours::none, true, false, false},
        {nullptr, nullptr, nullptr, "UTF-8", Colours::none, true, false, false},
        {"", nullptr, nullptr, nullptr, Colours::none, false, false, false},
    };
    for (const Case& c : cases) {
        const TerminalStyle style = terminal_style(c.term, c.colorterm, c.no_color, c.codeset);
        SCOPED_TRACE(std::string(c.term ? c.term : "(no TERM)") + " " +
                     (c.colorterm ? c.colorterm : "-") + " " + (c.no_color ? c.no_color : "-") +
                     " " + (c.codeset ? c.codeset : "-"));
        EXPECT_EQ(int(style.colours), int(c.colours));
        EXPECT_EQ(style.utf8, c.utf8);
        EXPECT_EQ(style.console_cursor, c.console_cursor);
        EXPECT_EQ(style.answers_queries, c.answers_queries);
        EXPECT_EQ(style.linux_console, c.linux_console);
        EXPECT_EQ(style.bright_is_bold, c.linux_console);
    }
}

// The cursor's shape is asked for where the request cannot show and may be
// answered; where no answer comes, the shape given back is DECSCUSR 0, or 2
// where 0 would be a blinking block instead of the terminal's steady one.
TEST(TerminalStyle, TheCursorShapeIsAskedWhereItCanBeAnswered) {
    struct Case {
        const char* term;
        bool asks;
        int unanswered;
    };
    const Case cases[] = {
        {"xterm-256color", true, 0},
        {"xterm-kitty", true, 0},
        {"rxvt-unicode-256color", true, 2},
        {"mlterm", true, 2},
        {"tmux-256color", false, 0},
        {"screen", false, 0},
        {"linux", false, 0},  // the console would show the request
        {"dumb", false, 0},
        {nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term ? c.term : "(no TERM)");
        const TerminalStyle style = terminal_style(c.term, nullptr, nullptr, "UTF-8");
        EXPECT_EQ(style.asks_cursor_style, c.asks);
        EXPECT_EQ(style.cursor_style, c.unanswered);
    }
}

// Any terminal of 40x24 or more is taken over as it is found, as a PC text
// screen of its own size; a smaller one gets the mode set, of 80 columns
// where the terminal has them and else 40, as the larger ones.
TEST(FoundScreen, TerminalsOf40By24OrMoreAreTakenOverAndSmallerOnesGetTheModeSet) {
    struct Case {
        int columns, rows;
        uint8_t video_mode;
        bool taken_over;
        int screen_rows;  // taken over: the PC's rows
    };
    // clang-format off
    const Case cases[] = {
        {80, 25, 3, true, 25},   {80, 43, 3, true, 43},   {80, 50, 3, true, 50},
        {40, 25, 1, true, 25},   {80, 24, 3, true, 25},   {100, 30, 3, true, 25},
        {120, 40, 3, true, 25},  {132, 43, 3, true, 43},  {200, 60, 3, true, 50},
        {79, 50, 1, true, 25},   {60, 30, 1, true, 25},   {40, 24, 1, true, 25},
        {40, 50, 1, true, 25},   {80, 49, 3, true, 43},   {39, 25, 1, false, 0},
        {80, 23, 3, false, 0},   {20, 10, 1, false, 0},   {30, 200, 1, false, 0},
        {40, 23, 1, false, 0},   {60, 20, 1, false, 0},   {79, 23, 1, false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const FoundScreen found = found_screen({c.columns, c.rows});
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        EXPECT_EQ(found.video_mode, c.video_mode);
        EXPECT_EQ(found.taken_over, c.taken_over);
        // The row count reported is one the console keeps exactly when the
        // size is taken over, so that it sets its own mode otherwise.
        const bool kept = found.rows == 25 || found.rows == 43 || found.rows == 50;
        EXPECT_EQ(kept, c.taken_over) << int(found.rows);
        if (c.taken_over) {
            EXPECT_EQ(found.rows, c.screen_rows);
        }
    }
    // A terminal that did not say where its cursor is gets the mode set.
    EXPECT_FALSE(found_screen({80, 25}, false).taken_over);
    EXPECT_NE(found_screen({80, 25}, false).rows, 25);
}

// The band begins at the cursor's row, or ends on the terminal's last row
// where fewer rows are left; the cursor is always inside it.
TEST(FoundScreen, TheBandBeginsAtTheCursorOrEndsOnTheLastRow) {
    struct Case {
        int columns, rows;  // the terminal
        int cursor_row, cursor_column;
        int top;  // the band's first row on the terminal, from 0
        int pc_row, pc_column;
    };
    // clang-format off
    const Case cases[] = {
        {80, 25, 0, 0, 0, 0, 0},      {80, 25, 24, 7, 0, 24, 7},   {80, 25, 10, 3, 0, 10, 3},
        {80, 24, 0, 0, -1, 1, 0},     {80, 24, 23, 0, -1, 24, 0},  {80, 24, 12, 0, -1, 13, 0},
        {100, 30, 2, 99, 2, 0, 79},   {100, 30, 5, 0, 5, 0, 0},    {100, 30, 6, 0, 5, 1, 0},
        {100, 30, 29, 0, 5, 24, 0},   {120, 40, 39, 0, 15, 24, 0}, {200, 60, 3, 0, 3, 0, 0},
        {200, 60, 59, 0, 10, 49, 0},  {60, 30, 20, 59, 5, 15, 39}, {80, 50, 49, 0, 0, 49, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " cursor " +
                     std::to_string(c.cursor_row) + "," + std::to_string(c.cursor_column));
        const FoundScreen found =
            found_screen({c.columns, c.rows}, true, c.cursor_row, c.cursor_column);
        EXPECT_EQ(found.top, c.top);
        EXPECT_EQ(found.cursor_row, c.pc_row);
        EXPECT_EQ(found.cursor_column, c.pc_column);
        EXPECT_EQ(band_top(c.rows, found.rows, c.cursor_row), c.top);
    }
    // After a command, on a terminal now smaller than the screen.
    EXPECT_EQ(band_top(20, 25, 19), -5);
}

}  // namespace
}  // namespace corvane::posix
