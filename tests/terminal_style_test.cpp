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
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, nullptr, "UTF-8", Colours::ansi16, true},
        {"xterm-256color", "truecolor", nullptr, "UTF-8", Colours::truecolor, true},
        {"tmux-256color", "24bit", nullptr, "utf8", Colours::truecolor, true},
        {"xterm", "yes", nullptr, "ANSI_X3.4-1968", Colours::ansi16, false},  // the C locale
        {"linux", nullptr, nullptr, "ISO-8859-1", Colours::ansi16, false, true},
        {"linux-16color", nullptr, nullptr, "UTF-8", Colours::ansi16, true, true},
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
    }
}

TEST(FoundScreen, TextModeSizesAreTakenOverAndOthersGetTheModeSet) {
    struct Case {
        int columns, rows;
        uint8_t video_mode;
        bool taken_over;
    };
    const Case cases[] = {
        {80, 25, 3, true},   {80, 43, 3, true},  {80, 50, 3, true},   {40, 25, 1, true},
        {40, 50, 1, true},   {80, 24, 3, false}, {100, 30, 3, false}, {100, 25, 3, false},
        {132, 43, 3, false}, {40, 30, 1, false}, {20, 10, 3, false},  {300, 200, 3, false},
    };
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
            EXPECT_EQ(found.rows, c.rows);
        }
    }
    // A terminal that did not say where its cursor is gets the mode set.
    EXPECT_FALSE(found_screen({80, 25}, false).taken_over);
    EXPECT_NE(found_screen({80, 25}, false).rows, 25);
}

}  // namespace
}  // namespace corvane::posix
