// Where bright is bold (the Linux console): the bytes the renderer writes for
// bright and dark foregrounds, and for the blanks the terminal would erase
// itself, which it erases in the pen's colours without brightness.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/renderer.h"

namespace corvane::posix {
namespace {

TerminalStyle bold_style() {
    TerminalStyle style{Colours::ansi16, true};
    style.bright_is_bold = true;
    return style;
}

// A cleared 80x25 terminal the renderer knows nothing about, its PC screen
// blank in 07h.
struct Screen {
    explicit Screen(TerminalStyle s) : style(s) {
        image = blank_screen(80, 25, 0x07);
        adopt(model, image);
    }
    void write(int row, int column, const std::string& text, uint8_t attribute) {
        for (std::size_t i = 0; i < text.size(); ++i)
            image.write(row, column + int(i), uint16_t(uint8_t(text[i]) | attribute << 8));
    }
    std::string show() {
        std::string out;
        render(model, image, style, out, false);
        image.written.clear();
        return out;
    }
    TerminalStyle style;
    TerminalModel model;
    ScreenImage image;
};

// The console's SGR 90-97 switch bold on as well and 30-37 leave it on, so a
// bright colour is SGR 1 with 30-37 and a dark one SGR 22 with them.
TEST(BrightIsBold, BrightForegroundsAreBoldAndDarkOnesNot) {
    struct Case {
        int from;  // the pen in force, -1 none known (nor the cursor)
        uint8_t to;
        const char* bytes;  // for a "y" in the attribute to
    };
    const Case cases[] = {
        {-1, 0x09, "\x1B[H\x1B[;1;34;40my"},  // after a reset: bold and the colour
        {-1, 0x01, "\x1B[H\x1B[;34;40my"},    // a dark one: nothing of bold
        {0x01, 0x09, "\x1B[1my"},             // brighter: bold alone
        {0x09, 0x01, "\x1B[22my"},            // darker: bold off alone
        {0x09, 0x0F, "\x1B[37my"},            // another bright colour: the colour alone
        {0x0E, 0x07, "\x1B[22;37my"},
        {0x07, 0x0B, "\x1B[1;36my"},
        {0x17, 0x9E, "\x1B[1;33;5my"},
        {0x8E, 0x17, "\x1B[;37;44my"},  // a reset and all of it is shorter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Screen screen(bold_style());
        if (c.from >= 0) {
            screen.write(0, 0, "x", uint8_t(c.from));
            screen.show();
        }
        screen.write(0, c.from >= 0 ? 1 : 0, "y", c.to);
        EXPECT_EQ(screen.show(), c.bytes);
    }
}

// The rest of a row of blanks is erased (EL) only where the erase gives the
// blanks the PC's attribute: with a dark foreground. Bright blanks are
// written, since a cursor on them takes their colour.
TEST(BrightIsBold, BlanksOfABrightForegroundAreWrittenNotErased) {
    struct Case {
        bool bright_is_bold;
        uint8_t attribute;
        int erases;  // EL in the bytes
    };
    const Case cases[] = {
        {true, 0x0B, 0}, {true, 0x1F, 0},  {true, 0x03, 1},
        {true, 0x13, 1}, {false, 0x0B, 1},  // elsewhere the erase keeps the bright colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attribute) + (c.bright_is_bold ? " bold" : ""));
        TerminalStyle style{Colours::ansi16, true};
        style.bright_is_bold = c.bright_is_bold;
        Screen screen(style);
        screen.write(5, 0, "doom" + std::string(76, ' '), c.attribute);
        const std::string out = screen.show();
        int erases = 0;
        for (std::size_t at = out.find("\x1B[K"); at != std::string::npos;
             at = out.find("\x1B[K", at + 1))
            ++erases;
        EXPECT_EQ(erases, c.erases) << testing::PrintToString(out);
        if (c.erases == 0) {
            EXPECT_NE(out.find("doom" + std::string(76, ' ')), std::string::npos);
        }
        EXPECT_EQ(screen.model.shown.at(5, 79), uint16_t(0x20 | c.attribute << 8));
    }
}

// DCH brings in a blank at the row's end, which the terminal blanks without
// the pen's brightness: the PC's bright blank is written over it.
TEST(BrightIsBold, ABlankThatDchBringsInIsWrittenWhereThePenIsBright) {
    for (const uint8_t attribute : {uint8_t(0x0B), uint8_t(0x03)}) {
        SCOPED_TRACE(std::to_string(attribute));
        Screen screen(bold_style());
        const std::string letters = "abcdefghijklmnopqrstuvwxyz";
        screen.write(5, 0, letters + std::string(80 - letters.size(), ' '), attribute);
        screen.show();
        // The third letter deleted: the program writes the row from there again.
        const std::string rest = letters.substr(3) + std::string(80 - letters.size() + 1, ' ');
        screen.write(5, 2, rest, attribute);
        const std::string out = screen.show();
        const std::size_t deleted = out.find("\x1B[P");
        ASSERT_NE(deleted, std::string::npos) << testing::PrintToString(out);
        const std::string after = out.substr(deleted);
        EXPECT_EQ(after.find(' ') != std::string::npos, attribute == 0x0B)
            << testing::PrintToString(out);
    }
}

// A row that a scroll brings in is blanked by the terminal without
// brightness: where the PC blanks it in a bright foreground, the blanks are
// written over it.
TEST(BrightIsBold, RowsScrolledInWithABrightForegroundAreWritten) {
    struct Case {
        uint8_t attribute;
        uint8_t lines;
        bool written;
    };
    const Case cases[] = {{0x0B, 1, true}, {0x09, 2, true}, {0x03, 1, false}, {0x07, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attribute) + " " + std::to_string(c.lines));
        Screen screen(bold_style());
        std::string out;
        ASSERT_TRUE(
            render_scroll(screen.model, {c.lines, c.attribute, 0, 0, 23, 79}, screen.style, out));
        const std::string feeds(c.lines, '\n');
        const std::size_t scrolled = out.find(feeds);
        ASSERT_NE(scrolled, std::string::npos) << testing::PrintToString(out);
        const std::string after = out.substr(scrolled + feeds.size());
        const std::string blanks(80, ' ');
        int rows = 0;
        for (std::size_t at = after.find(blanks); at != std::string::npos;
             at = after.find(blanks, at + blanks.size()))
            ++rows;
        EXPECT_EQ(rows, c.written ? c.lines : 0) << testing::PrintToString(after);
        for (int row = 24 - c.lines; row < 24; ++row)
            EXPECT_EQ(screen.model.shown.at(row, 0), uint16_t(0x20 | c.attribute << 8));
    }
}

}  // namespace
}  // namespace corvane::posix
