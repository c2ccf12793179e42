// Output while standard output is redirected: the bytes on handle 1, the line
// ends as 0Dh 0Ah, the output column that the fit rule uses, and a screen
// that shows none of it.
#include <ostream>
#include <string>
#include <vector>

#include "tests/console_rig.h"

namespace corvane::testing_console {
namespace {

struct Op {
    bool line;
    std::string text;
};

struct RedirectedCase {
    const char* name;
    std::vector<Op> ops;
    std::string bytes;
};
void PrintTo(const RedirectedCase& c, std::ostream* os) { *os << c.name; }

Config redirected_screen() {
    Config config = filled(found_screen(AdapterKind::vga, 3, 25, 5, 1));
    config.standard_output = emulated::Device::file();
    return config;
}

class Redirected : public testing::TestWithParam<RedirectedCase> {};

TEST_P(Redirected, BytesOnHandle1) {
    const RedirectedCase& c = GetParam();
    Rig rig(redirected_screen(), true);
    set_colours(rig.rt, 14, 1, -1);
    for (const Op& op : c.ops) op.line ? rig.line(op.text) : rig.text(op.text);
    EXPECT_EQ(rig.pc.standard_output(), c.bytes);
    EXPECT_EQ(rig.pc.beeps(), 0);
    for (int row = 0; row < 25; ++row) EXPECT_EQ(rig.pc.row_text(row), std::string(80, '.'));
    EXPECT_EQ(rig.position(), std::make_pair(5, 1)) << "the screen's position stays";
}

const std::string x75(75, 'x');
const std::string x76(76, 'x');
const std::string y72(72, 'y');
const std::string y73(73, 'y');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Console, Redirected,
    testing::Values(
        RedirectedCase{"line_end_is_cr_lf", {{true, "abc"}, {true, ""}}, "abc\r\n\r\n"},
        RedirectedCase{"cr_and_lf_both_become_cr_lf", {{false, "a\rb\nc"}}, "a\r\nb\r\nc"},
        RedirectedCase{"other_codes_one_for_one", {{false, "\x07\x08\t\x0B\x0C\x1C\x1F"}},
                       "\x07\x08\t\x0B\x0C\x1C\x1F"},
        RedirectedCase{"fit_rule_on_the_output_column", {{false, x76}, {false, "doom "}},
                       x76 + "\r\ndoom "},
        RedirectedCase{"fits_exactly", {{false, x75}, {false, "doom "}, {false, "z"}},
                       x75 + "doom \r\nz"},
        RedirectedCase{"no_wrap_at_the_width", {{false, std::string(100, 'w')}, {true, "v"}},
                       std::string(100, 'w') + "\r\nv\r\n"},
        RedirectedCase{"tab_moves_to_column_9", {{false, "\t"}, {false, y72}}, "\t" + y72},
        RedirectedCase{"tab_then_too_long", {{false, "\t"}, {false, y73}}, "\t\r\n" + y73},
        RedirectedCase{"tab_mid_column", {{false, "abc\t"}, {false, y72}}, "abc\t" + y72},
        RedirectedCase{"form_feed_returns_to_column_1", {{false, x76}, {false, "\x0C"}, {false, x76}},
                       x76 + "\x0C" + x76},
        RedirectedCase{"vertical_tab_returns_to_column_1", {{false, x76}, {false, "\x0B"}, {false, x76}},
                       x76 + "\x0B" + x76}),
    [](const testing::TestParamInfo<RedirectedCase>& case_info) { return std::string(case_info.param.name); });
// clang-format on

// The line input echoes through write_glyph, which always reaches the screen.
TEST(ConsoleRedirected, GlyphsStillReachTheScreen) {
    Rig rig(redirected_screen(), true);
    rig.text("to the file");
    write_glyph(rig.rt, 'k');
    line_end(rig.rt);
    write_glyph(rig.rt, 'm');
    EXPECT_EQ(rig.pc.standard_output(), "to the file");
    EXPECT_EQ(rig.pc.row_text(4).substr(0, 2), "k.");
    EXPECT_EQ(rig.pc.row_text(5).substr(0, 2), "m.");
}

}  // namespace
}  // namespace corvane::testing_console
