// Taking the screen over at the first use, per adapter and found mode: the
// mode kept or set, the rows and columns, where output starts, the palette,
// the page, the hidden cursor and the shapes the line input will use.
#include <ostream>
#include <string>
#include <vector>

#include "tests/console_rig.h"

namespace corvane::testing_console {
namespace {

const std::vector<uint8_t> enhanced_palette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                               0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
const std::vector<uint8_t> colour_palette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                             0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
const std::vector<uint8_t> mono_palette = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10,
                                           0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00};
const std::vector<uint8_t> no_palette = {};

struct TakeOverCase {
    const char* name;
    AdapterKind adapter;
    uint8_t mode;
    uint8_t rows;
    std::pair<int, int> cursor;  // found, from 1
    uint8_t page;
    // Expected after the first use:
    uint8_t mode_after;
    bool mode_set;
    int rows_after;
    int columns_after;
    std::pair<int, int> start;  // the output position
    std::vector<uint8_t> palette;
    uint16_t normal_shape;
    uint8_t page_after;
};
void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }

class TakeOver : public testing::TestWithParam<TakeOverCase> {};

TEST_P(TakeOver, ScreenAfterFirstUse) {
    const TakeOverCase& c = GetParam();
    Config config = found_screen(c.adapter, c.mode, c.rows, c.cursor.first, c.cursor.second);
    config.page = c.page;
    config.screen.assign(c.rows, "");
    for (int row = 0; row < c.rows; ++row)
        config.screen[size_t(row)] = "found" + std::to_string(row + 1);
    Rig rig(config);
    EXPECT_EQ(rig.pc.mode_sets(), 0) << "nothing changes at start-up";
    EXPECT_TRUE(rig.pc.shapes_set().empty());
    EXPECT_EQ(rig.rt.console.normal_shape, c.normal_shape);

    set_colours(rig.rt, 7, -1, -1);
    EXPECT_EQ(rig.pc.current_mode(), c.mode_after);
    EXPECT_EQ(rig.pc.mode_sets(), c.mode_set ? 1 : 0);
    EXPECT_EQ(rig.pc.rows(), c.rows_after);
    EXPECT_EQ(rig.pc.columns(), c.columns_after);
    EXPECT_EQ(rig.pc.active_page(), c.page_after);
    EXPECT_EQ(rig.position(), c.start);
    ASSERT_FALSE(rig.pc.shapes_set().empty());
    EXPECT_EQ(rig.pc.shapes_set().front(), cursor_hidden);
    EXPECT_FALSE(rig.pc.cursor_visible());
    EXPECT_EQ(rig.hardware_cursor(), c.start);
    if (c.palette.empty()) {
        EXPECT_EQ(rig.pc.palette_calls(), 0);
    } else {
        ASSERT_EQ(rig.pc.palette_calls(), 1);
        EXPECT_EQ(std::vector<uint8_t>(rig.pc.last_palette(), rig.pc.last_palette() + 17),
                  c.palette);
    }

    // Output lands where the position says, in the mode's video memory.
    rig.text("X");
    EXPECT_EQ(rig.pc.character_at(c.start.first - 1, c.start.second - 1), 'X');
    const int last = c.rows_after;  // row R, from 1
    const std::string last_row = rig.pc.row_text(last - 1);
    if (c.mode_set) {
        EXPECT_EQ(last_row, std::string(size_t(c.columns_after), ' '));
    } else {
        EXPECT_EQ(last_row.substr(0, 7), "found" + std::to_string(last)) << "row R is kept";
        if (c.cursor.first == last) {
            // One scroll of the text view made room on row R - 1.
            EXPECT_EQ(rig.pc.row_text(0).substr(0, 6), "found2");
            EXPECT_EQ(rig.pc.row_text(last - 2).substr(0, size_t(c.start.second - 1)),
                      std::string(size_t(c.start.second - 1), ' '));
        } else {
            EXPECT_EQ(rig.pc.row_text(0).substr(0, 6), "found1");
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Console, TakeOver,
    testing::Values(
        TakeOverCase{"vga_mode_3", AdapterKind::vga, 3, 25, {6, 4}, 0,
                     3, false, 25, 80, {6, 4}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"vga_cursor_on_last_row", AdapterKind::vga, 3, 25, {25, 9}, 0,
                     3, false, 25, 80, {24, 9}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"vga_43_rows", AdapterKind::vga, 3, 43, {30, 1}, 0,
                     3, false, 43, 80, {30, 1}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"vga_50_rows_cursor_on_last_row", AdapterKind::vga, 3, 50, {50, 1}, 0,
                     3, false, 50, 80, {49, 1}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"vga_28_rows_set_to_25", AdapterKind::vga, 3, 28, {10, 5}, 0,
                     3, true, 25, 80, {1, 1}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"vga_graphics_12h_becomes_mode_2", AdapterKind::vga, 0x12, 30, {5, 5}, 0,
                     2, true, 25, 80, {1, 1}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"vga_graphics_13h_becomes_mode_0", AdapterKind::vga, 0x13, 25, {5, 5}, 0,
                     0, true, 25, 40, {1, 1}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"vga_mode_7", AdapterKind::vga, 7, 25, {3, 1}, 0,
                     7, false, 25, 80, {3, 1}, mono_palette, 0x0C0C, 0},
        TakeOverCase{"vga_page_2", AdapterKind::vga, 3, 25, {4, 2}, 2,
                     3, false, 25, 80, {4, 2}, enhanced_palette, 0x0707, 2},
        TakeOverCase{"cga_40_columns", AdapterKind::cga, 1, 25, {2, 1}, 0,
                     1, false, 25, 40, {2, 1}, no_palette, 0x0707, 0},
        TakeOverCase{"cga_mode_0_black_and_white", AdapterKind::cga, 0, 25, {2, 1}, 0,
                     0, false, 25, 40, {2, 1}, no_palette, 0x0707, 0},
        TakeOverCase{"cga_graphics_4_becomes_mode_1", AdapterKind::cga, 4, 25, {2, 1}, 0,
                     1, true, 25, 40, {1, 1}, no_palette, 0x0707, 0},
        TakeOverCase{"cga_graphics_6_becomes_mode_2", AdapterKind::cga, 6, 25, {2, 1}, 0,
                     2, true, 25, 80, {1, 1}, no_palette, 0x0707, 0},
        TakeOverCase{"mda_mode_7", AdapterKind::mda, 7, 25, {2, 1}, 0,
                     7, false, 25, 80, {2, 1}, no_palette, 0x0C0C, 0},
        TakeOverCase{"hercules_cursor_on_last_row", AdapterKind::hercules, 7, 25, {25, 1}, 0,
                     7, false, 25, 80, {24, 1}, no_palette, 0x0C0C, 0},
        TakeOverCase{"ega_colour_display", AdapterKind::ega_colour, 3, 25, {2, 1}, 0,
                     3, false, 25, 80, {2, 1}, colour_palette, 0x0707, 0},
        TakeOverCase{"ega_colour_graphics_0Dh_page_3", AdapterKind::ega_colour, 0x0D, 25, {2, 1}, 3,
                     0, true, 25, 40, {1, 1}, colour_palette, 0x0707, 3},
        TakeOverCase{"ega_enhanced_43_rows", AdapterKind::ega_enhanced, 3, 43, {43, 1}, 0,
                     3, false, 43, 80, {42, 1}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"ega_enhanced_graphics_10h", AdapterKind::ega_enhanced, 0x10, 25, {2, 1}, 0,
                     2, true, 25, 80, {1, 1}, enhanced_palette, 0x0707, 0},
        TakeOverCase{"ega_mono_mode_7", AdapterKind::ega_monochrome, 7, 25, {2, 1}, 0,
                     7, false, 25, 80, {2, 1}, mono_palette, 0x0C0C, 0},
        TakeOverCase{"ega_mono_43_rows", AdapterKind::ega_monochrome, 7, 43, {2, 1}, 0,
                     7, false, 43, 80, {2, 1}, mono_palette, 0x0707, 0},
        TakeOverCase{"ega_mono_graphics_0Fh", AdapterKind::ega_monochrome, 0x0F, 25, {2, 1}, 0,
                     7, true, 25, 80, {1, 1}, mono_palette, 0x0C0C, 0}),
    [](const testing::TestParamInfo<TakeOverCase>& case_info) { return std::string(case_info.param.name); });
// clang-format on

TEST(ConsoleTakeOver, HappensOnceAndOnlyAtTheFirstUse) {
    Rig rig(found_screen(AdapterKind::vga, 0x12, 30));
    EXPECT_EQ(rig.pc.mode_sets(), 0);
    rig.line("a");
    set_colours(rig.rt, 3, -1, -1);
    rig.line("b");
    EXPECT_EQ(rig.pc.mode_sets(), 1);
    EXPECT_EQ(rig.pc.palette_calls(), 1);
    EXPECT_EQ(rig.pc.row_text(1).substr(0, 1), "b");
}

// A Hercules adapter gets 01h on its configuration port; nothing else does.
TEST(ConsoleTakeOver, HerculesConfigurationPort) {
    for (AdapterKind adapter : {AdapterKind::hercules, AdapterKind::mda, AdapterKind::cga}) {
        Rig rig(found_screen(adapter, adapter == AdapterKind::cga ? 3 : 7));
        std::vector<std::pair<uint16_t, uint8_t>> config_writes;
        for (const auto& write : rig.pc.port_writes())
            if (write.first == 0x3BF) config_writes.push_back(write);
        const bool hercules = adapter == AdapterKind::hercules;
        EXPECT_EQ(config_writes.size(), hercules ? 1u : 0u);
        if (hercules && !config_writes.empty()) {
            EXPECT_EQ(config_writes[0].second, 0x01);
        }
    }
}

// A graphics mode found with a font of 43 or 50 rows: the text mode is set
// with as many rows, through the scan lines and the 8x8 font.
TEST(ConsoleTakeOver, GraphicsModeWithManyRowsGetsTheTextModeWithAsMany) {
    struct Case {
        const char* name;
        AdapterKind adapter;
        uint8_t mode;
        uint8_t rows;
    };
    for (const Case& c : {Case{"ega_10h_43", AdapterKind::ega_enhanced, 0x10, 43},
                          Case{"vga_10h_43", AdapterKind::vga, 0x10, 43},
                          Case{"vga_12h_50", AdapterKind::vga, 0x12, 50}}) {
        EmulatedPc pc(found_screen(c.adapter, c.mode));
        pc.poke(0x40, 0x84, uint8_t(c.rows - 1));
        Runtime rt(pc);
        init_string_space(rt, uint16_t(pc.fixed_data_bytes() + 2048), 0xF000);
        record_screen(rt);
        set_colours(rt, 7, -1, -1);
        EXPECT_EQ(pc.current_mode(), 2) << c.name;
        EXPECT_EQ(pc.rows(), c.rows) << c.name;
        EXPECT_EQ(rt.console.rows, c.rows) << c.name;
    }
}

}  // namespace
}  // namespace corvane::testing_console
