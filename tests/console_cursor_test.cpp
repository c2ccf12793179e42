// The hardware cursor's shapes, the output position after a hand-off and after
// the failure report's line ends, and the screen put back at the end.
#include <string>
#include <vector>

#include "tests/console_rig.h"

namespace corvane::testing_console {
namespace {

using Shapes = std::vector<uint16_t>;

TEST(ConsoleCursor, ShapeSetOnlyWhenItChanges) {
    Rig rig(found_screen(AdapterKind::vga, 3, 25, 3, 1));
    rig.text("ab");
    show_cursor(rig.rt, rig.rt.console.normal_shape);
    show_cursor(rig.rt, rig.rt.console.normal_shape);
    EXPECT_TRUE(rig.pc.cursor_visible());
    EXPECT_EQ(rig.hardware_cursor(), std::make_pair(3, 3));
    show_cursor(rig.rt, rig.rt.console.insert_shape);
    hide_cursor(rig.rt);
    hide_cursor(rig.rt);
    EXPECT_EQ(rig.pc.shapes_set(), (Shapes{0x2707, 0x0707, 0x0407, 0x2707}));
    EXPECT_FALSE(rig.pc.cursor_visible());
}

// Outside the 25-row modes an EGA also gets a visible shape's start line
// straight into the CRT controller's cursor start register.
TEST(ConsoleCursor, EgaCursorStartRegister) {
    struct Case {
        const char* name;
        AdapterKind adapter;
        uint8_t mode;
        uint8_t rows;
        std::vector<std::pair<uint16_t, uint8_t>> writes;
    };
    using Writes = std::vector<std::pair<uint16_t, uint8_t>>;
    // clang-format off
    for (const Case& c :
         {Case{"ega_43_rows", AdapterKind::ega_enhanced, 3, 43, Writes{{0x3D4, 0x0A}, {0x3D5, 0x04}}},
          Case{"ega_mono_43_rows", AdapterKind::ega_monochrome, 7, 43,
               Writes{{0x3B4, 0x0A}, {0x3B5, 0x04}}},
          Case{"ega_25_rows", AdapterKind::ega_enhanced, 3, 25, Writes{}},
          Case{"vga_50_rows", AdapterKind::vga, 3, 50, Writes{}}}) {
        // clang-format on
        Rig rig(found_screen(c.adapter, c.mode, c.rows));
        rig.text("x");
        const size_t before = rig.pc.port_writes().size();
        show_cursor(rig.rt, rig.rt.console.insert_shape);
        hide_cursor(rig.rt);
        const Writes writes(rig.pc.port_writes().begin() + long(before),
                            rig.pc.port_writes().end());
        EXPECT_EQ(writes, c.writes) << c.name;
    }
}

// After a command the output continues where it left the cursor; a cursor
// left on row R costs one scroll of the text view.
TEST(ConsoleHandOff, OutputContinuesWhereTheCommandLeftTheCursor) {
    struct Case {
        std::pair<int, int> left_at;   // the BIOS's cursor, from 0
        std::pair<int, int> position;  // the console's, from 1
        bool scrolled;
    };
    for (const Case& c : {Case{{9, 32}, {10, 33}, false}, Case{{23, 79}, {24, 80}, false},
                          Case{{24, 9}, {24, 1}, true}}) {
        Config config = found_screen(AdapterKind::vga, 3);
        for (int row = 1; row <= 25; ++row) config.screen.push_back("row" + std::to_string(row));
        Rig rig(config);
        rig.line("launcher");
        // What the command does: moves the cursor and shapes it, here while
        // the console still holds the hidden shape as the last one it set.
        rig.pc.move_cursor(c.left_at.first, c.left_at.second);
        rig.pc.set_cursor_shape(0x0607);
        resume_after_hand_off(rig.rt);

        EXPECT_EQ(rig.position(), c.position);
        EXPECT_EQ(rig.pc.shapes_set().back(), cursor_hidden);
        EXPECT_FALSE(rig.pc.cursor_visible());
        EXPECT_EQ(rig.pc.row_text(0).substr(0, 8), c.scrolled ? "row2    " : "launcher");
        EXPECT_EQ(rig.pc.row_text(24).substr(0, 5), "row25");
        rig.text("z");
        EXPECT_EQ(rig.pc.character_at(c.position.first - 1, c.position.second - 1), 'z');
    }
}

TEST(ConsoleFailureReport, LineEndsMoveThePositionWithinTheTextView) {
    struct Case {
        int row;
        int column;
        int row_after;
    };
    for (const Case& c : {Case{5, 30, 6}, Case{23, 1, 24}, Case{24, 12, 24}, Case{25, 3, 24}}) {
        Rig rig(found_screen(AdapterKind::vga, 3));
        rig.rt.console.row = uint8_t(c.row);
        rig.rt.console.column = uint8_t(c.column);
        report_line_end(rig.rt);
        EXPECT_EQ(rig.position(), std::make_pair(c.row_after, 1)) << c.row;
    }
}

TEST(ConsoleEnd, UnusedConsoleLeavesTheScreenAlone) {
    Rig rig(found_screen(AdapterKind::vga, 0x12, 30, 4, 4));
    restore_screen(rig.rt);
    EXPECT_EQ(rig.pc.mode_sets(), 0);
    EXPECT_EQ(rig.pc.palette_calls(), 0);
    EXPECT_TRUE(rig.pc.shapes_set().empty());
    EXPECT_EQ(rig.pc.current_mode(), 0x12);
}

TEST(ConsoleEnd, ScreenPutBack) {
    struct Case {
        const char* name;
        AdapterKind adapter;
        uint8_t mode;
        uint8_t rows;
        bool key_line;
        uint8_t mode_after;  // a mode set to take the screen over is kept
        int palette_calls;
    };
    for (const Case& c : {Case{"taken_over", AdapterKind::vga, 3, 25, false, 3, 2},
                          Case{"key_line_removed", AdapterKind::vga, 3, 25, true, 3, 2},
                          Case{"graphics_mode_kept", AdapterKind::vga, 0x12, 30, false, 2, 2},
                          Case{"cga_no_palette", AdapterKind::cga, 3, 25, true, 3, 0}}) {
        Config config = found_screen(c.adapter, c.mode, c.rows, 3, 1);
        config.cursor_shape = 0x0D0E;
        Rig rig(config);
        set_colours(rig.rt, 14, 1, -1);
        rig.text("farewell");
        if (c.key_line) {
            // A key line on row 25, drawn as the line input does.
            const uint8_t row = rig.rt.console.row, column = rig.rt.console.column;
            rig.rt.console.row = 25;
            rig.rt.console.column = 1;
            for (char ch : std::string("1       2")) write_glyph(rig.rt, uint8_t(ch));
            rig.rt.console.row = row;
            rig.rt.console.column = column;
            rig.rt.input.key_line = true;
        }
        const std::pair<int, int> position = rig.position();
        restore_screen(rig.rt);

        EXPECT_EQ(rig.pc.mode_sets(), c.mode_after == c.mode ? 0 : 1) << c.name;
        EXPECT_EQ(rig.pc.current_mode(), c.mode_after) << c.name;
        EXPECT_EQ(rig.pc.palette_calls(), c.palette_calls) << c.name;
        EXPECT_EQ(rig.pc.cursor_shape(), 0x0D0E) << c.name;
        EXPECT_EQ(rig.hardware_cursor(), position) << c.name;
        EXPECT_EQ(rig.pc.row_text(position.first - 1).substr(0, 8), "farewell") << c.name;
        EXPECT_EQ(rig.pc.row_text(24), std::string(80, ' ')) << c.name;
        if (c.key_line) {
            EXPECT_EQ(rig.pc.attribute_at(24, 79), 0x1E) << c.name;
        }
    }
}

TEST(ConsoleEnd, BlankLastRowPutsTheCursorBack) {
    Rig rig(filled(found_screen(AdapterKind::vga, 3, 25, 7, 12)));
    set_colours(rig.rt, 0, 7, -1);
    blank_last_row(rig.rt);
    EXPECT_EQ(rig.pc.row_text(24), std::string(80, ' '));
    EXPECT_EQ(rig.pc.attribute_at(24, 0), 0x70);
    EXPECT_EQ(rig.pc.attribute_at(24, 79), 0x70);
    EXPECT_EQ(rig.pc.row_text(23), std::string(80, '.'));
    EXPECT_EQ(rig.hardware_cursor(), std::make_pair(7, 12));
}

}  // namespace
}  // namespace corvane::testing_console
