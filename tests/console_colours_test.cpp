// set_foreground with its optional background and border: the attribute in
// force, the border through function 0Bh where the adapter has no palette
// border, the EGA monochrome rule, and the values refused with error 5.
#include <ostream>
#include <string>
#include <vector>

#include "tests/console_rig.h"

namespace corvane::testing_console {
namespace {

struct ColourCase {
    const char* name;
    AdapterKind adapter;
    uint8_t mode;
    int16_t foreground, background, border;
    uint8_t attribute;
    std::vector<uint8_t> borders;  // BL of every function 0Bh call
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class Colours : public testing::TestWithParam<ColourCase> {};

TEST_P(Colours, AttributeAndBorder) {
    const ColourCase& c = GetParam();
    Rig rig(found_screen(c.adapter, c.mode));
    set_colours(rig.rt, c.foreground, c.background, c.border);
    rig.text("ab");
    EXPECT_EQ(rig.rt.console.attribute, c.attribute);
    EXPECT_EQ(rig.pc.attribute_at(0, 0), c.attribute);
    EXPECT_EQ(rig.pc.attribute_at(0, 1), c.attribute);
    EXPECT_EQ(rig.pc.borders_set(), c.borders);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Console, Colours,
    testing::Values(
        ColourCase{"black_blinking", AdapterKind::vga, 3, 16, -1, -1, 0x80, {}},
        ColourCase{"white_blinking", AdapterKind::vga, 3, 31, -1, -1, 0x8F, {}},
        ColourCase{"yellow", AdapterKind::vga, 3, 14, -1, -1, 0x0E, {}},
        ColourCase{"background_bit_3_is_dropped", AdapterKind::vga, 3, 7, 9, -1, 0x17, {}},
        ColourCase{"cga_border_black", AdapterKind::cga, 3, 14, -1, -1, 0x0E, {0x00}},
        ColourCase{"cga_bright_background_brightens_border", AdapterKind::cga, 3, 7, 12, -1, 0x47,
                   {0x10}},
        ColourCase{"cga_border_given", AdapterKind::cga, 3, 7, 1, 4, 0x17, {0x04}},
        ColourCase{"mda_border_call", AdapterKind::mda, 7, 15, -1, -1, 0x0F, {0x00}},
        ColourCase{"ega_colour_display_border_call", AdapterKind::ega_colour, 3, 1, -1, -1, 0x01,
                   {0x00}},
        ColourCase{"ega_enhanced_no_border_call", AdapterKind::ega_enhanced, 3, 1, -1, 15, 0x01, {}},
        ColourCase{"ega_mono_background_dropped", AdapterKind::ega_monochrome, 7, 7, 1, -1, 0x07,
                   {0x00}},
        ColourCase{"ega_mono_reverse_kept", AdapterKind::ega_monochrome, 7, 0, 7, -1, 0x70, {0x00}},
        ColourCase{"ega_mono_reverse_mod_8", AdapterKind::ega_monochrome, 7, 8, 15, -1, 0x78,
                   {0x10}},
        ColourCase{"ega_mono_blinking_black_on_grey", AdapterKind::ega_monochrome, 7, 24, 7, -1,
                   0xF8, {0x00}},
        ColourCase{"vga_mode_7_keeps_background", AdapterKind::vga, 7, 7, 1, -1, 0x17, {}}),
    [](const testing::TestParamInfo<ColourCase>& case_info) { return std::string(case_info.param.name); });
// clang-format on

TEST(ConsoleColours, EachValueChangesOnlyItsOwnColour) {
    Rig rig(found_screen(AdapterKind::cga, 3));
    set_colours(rig.rt, 2, 5, 3);
    set_colours(rig.rt, 14, -1, -1);
    EXPECT_EQ(rig.rt.console.attribute, 0x5E);
    set_colours(rig.rt, -1, 1, -1);
    EXPECT_EQ(rig.rt.console.attribute, 0x1E);
    EXPECT_EQ(rig.pc.borders_set(), (std::vector<uint8_t>{0x03, 0x03, 0x03}));
}

struct RefusedCase {
    int16_t foreground, background, border;
};

TEST(ConsoleColours, ValuesOutOfRangeRaiseError5AndChangeNothing) {
    // clang-format off
    for (const RefusedCase& c : {RefusedCase{32, -1, -1}, RefusedCase{-1, 16, -1},
                                 RefusedCase{-1, -1, 16}, RefusedCase{3, 2, 16},
                                 RefusedCase{-1, -1, -1}}) {
        // clang-format on
        Rig rig(found_screen(AdapterKind::cga, 3));
        set_colours(rig.rt, 10, 1, -1);
        const size_t borders = rig.pc.borders_set().size();
        EXPECT_EQ(
            failure_status([&] { set_colours(rig.rt, c.foreground, c.background, c.border); }), 5)
            << c.foreground << " " << c.background << " " << c.border;
        EXPECT_EQ(rig.rt.console.attribute, 0x1A);
        EXPECT_EQ(rig.rt.console.foreground, 10);
        EXPECT_EQ(rig.pc.borders_set().size(), borders);
    }
}

}  // namespace
}  // namespace corvane::testing_console
