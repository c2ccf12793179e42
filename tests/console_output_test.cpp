// Strings on the screen: the fit rule and the pending wrap, the control codes,
// the scroll that keeps the last row, and the cells and cursor word written.
#include <ostream>
#include <string>
#include <vector>

#include "tests/console_rig.h"

namespace corvane::testing_console {
namespace {

struct Op {
    bool line;  // print_line; print_text otherwise
    std::string text;
};

struct FitCase {
    const char* name;
    int start_column;
    std::vector<Op> ops;
    std::vector<std::string> rows;  // expected rows from the top, each padded with blanks
    std::pair<int, int> end;        // output position afterwards
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + i % 10);
    return s;
}

const std::string a75(75, 'a');
const std::string a76(76, 'a');

class FitRule : public testing::TestWithParam<FitCase> {};

TEST_P(FitRule, RowsAndPosition) {
    const FitCase& c = GetParam();
    Rig rig(found_screen(AdapterKind::vga, 3, 25, 1, c.start_column));
    for (const Op& op : c.ops) op.line ? rig.line(op.text) : rig.text(op.text);
    for (size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(rig.pc.row_text(int(i)), padded(c.rows[i])) << "row " << i;
    EXPECT_EQ(rig.position(), c.end);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Console, FitRule,
    testing::Values(
        FitCase{"doom_at_76_ends_at_pending_wrap", 76, {{false, "doom "}},
                {std::string(75, ' ') + "doom ", ""}, {1, 81}},
        FitCase{"line_after_pending_wrap_starts_next_row", 76, {{false, "doom "}, {true, "x"}},
                {std::string(75, ' ') + "doom ", "x", ""}, {3, 1}},
        FitCase{"empty_line_at_pending_wrap_makes_one_new_line", 76,
                {{false, "doom "}, {true, ""}}, {std::string(75, ' ') + "doom ", ""}, {2, 1}},
        FitCase{"76_behind_doom_start_next_row", 1, {{false, "doom "}, {true, a76}},
                {"doom ", a76, ""}, {3, 1}},
        FitCase{"75_behind_doom_fill_the_row", 1, {{false, "doom "}, {true, a75}},
                {"doom " + a75, ""}, {2, 1}},
        FitCase{"100_at_column_1_wrap", 1, {{false, digits(100)}},
                {digits(80), digits(100).substr(80), ""}, {2, 21}},
        FitCase{"100_at_column_10_start_next_row", 10, {{false, digits(100)}},
                {"", digits(80), digits(100).substr(80)}, {3, 21}},
        FitCase{"char_13_line_makes_two_new_lines", 1, {{true, "\r"}}, {"", "", ""}, {3, 1}},
        FitCase{"full_row_then_line_end_leaves_no_blank_row", 1, {{true, digits(80)}, {true, "x"}},
                {digits(80), "x", ""}, {3, 1}},
        FitCase{"empty_line_only_ends_the_line", 5, {{true, ""}}, {"", ""}, {2, 1}}),
    [](const testing::TestParamInfo<FitCase>& case_info) { return std::string(case_info.param.name); });
// clang-format on

TEST(ConsoleFitRule, FortyColumnsWrapAtColumn40) {
    Rig rig(found_screen(AdapterKind::cga, 1, 25, 1, 36));
    rig.text("doom ");
    EXPECT_EQ(rig.position(), std::make_pair(1, 41));
    rig.text("x");
    EXPECT_EQ(rig.pc.row_text(1), padded("x", 40));
    EXPECT_EQ(rig.position(), std::make_pair(2, 2));
}

struct ControlCase {
    const char* name;
    std::string text;
    std::pair<int, int> start;
    std::pair<int, int> end;
    std::string start_row_after;  // the start row's text afterwards, padded with dots
    int beeps;
};
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

std::string dots_with(int column, const std::string& text) {
    std::string row(80, '.');
    row.replace(size_t(column - 1), text.size(), text);
    return row;
}

class ControlCodes : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlCodes, PositionScreenAndCursor) {
    const ControlCase& c = GetParam();
    Rig rig(filled(found_screen(AdapterKind::vga, 3, 25, c.start.first, c.start.second)));
    set_colours(rig.rt, 14, 1, -1);
    rig.text(c.text);

    EXPECT_EQ(rig.position(), c.end);
    EXPECT_EQ(rig.pc.row_text(c.start.first - 1), c.start_row_after);
    EXPECT_EQ(rig.pc.beeps(), c.beeps);
    EXPECT_EQ(rig.pc.row_text(24), std::string(80, '.')) << "the last row is never written";
    EXPECT_EQ(rig.hardware_cursor(), c.end);
    EXPECT_FALSE(rig.pc.cursor_visible());
}

const std::string dots(80, '.');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Console, ControlCodes,
    testing::Values(
        ControlCase{"bell_beeps_in_place", "\x07", {5, 10}, {5, 10}, dots, 1},
        ControlCase{"tab_from_1_to_9", "\t", {5, 1}, {5, 9}, dots_with(1, "        "), 0},
        ControlCase{"tab_from_9_to_17", "\t", {5, 9}, {5, 17}, dots_with(9, "        "), 0},
        ControlCase{"tab_from_12_to_17", "\t", {5, 12}, {5, 17}, dots_with(12, "     "), 0},
        ControlCase{"line_feed", "\n", {5, 10}, {6, 1}, dots, 0},
        ControlCase{"carriage_return", "\r", {5, 10}, {6, 1}, dots, 0},
        ControlCase{"vertical_tab_homes", "\x0B", {5, 10}, {1, 1}, dots, 0},
        ControlCase{"right", "\x1C", {5, 10}, {5, 11}, dots, 0},
        ControlCase{"right_from_last_column", "\x1C", {5, 80}, {6, 1}, dots, 0},
        ControlCase{"right_stays_on_view_end", "\x1C", {24, 80}, {24, 80}, dots, 0},
        ControlCase{"left", "\x1D", {5, 10}, {5, 9}, dots, 0},
        ControlCase{"left_from_column_1", "\x1D", {5, 1}, {4, 80}, dots, 0},
        ControlCase{"left_stays_at_home", "\x1D", {1, 1}, {1, 1}, dots, 0},
        ControlCase{"up", "\x1E", {5, 10}, {4, 10}, dots, 0},
        ControlCase{"up_stays_on_row_1", "\x1E", {1, 10}, {1, 10}, dots, 0},
        ControlCase{"down", "\x1F", {5, 10}, {6, 10}, dots, 0},
        ControlCase{"down_stays_on_view_end", "\x1F", {24, 10}, {24, 10}, dots, 0},
        ControlCase{"backspace_is_a_glyph", "\x08", {5, 10}, {5, 11}, dots_with(10, "\x08"), 0},
        ControlCase{"nul_is_a_glyph", std::string(1, '\0'), {5, 10}, {5, 11},
                    dots_with(10, std::string(1, '\0')), 0},
        ControlCase{"escape_is_a_glyph", "\x1B", {5, 10}, {5, 11}, dots_with(10, "\x1B"), 0},
        ControlCase{"codes_mixed_with_text", "ab\x1D\x1D" "c", {5, 10}, {5, 11},
                    dots_with(10, "cb"), 0}),
    [](const testing::TestParamInfo<ControlCase>& case_info) { return std::string(case_info.param.name); });
// clang-format on

TEST(ConsoleControlCodes, TabBlanksTakeTheAttributeInForce) {
    Rig rig(filled(found_screen(AdapterKind::vga, 3, 25, 3, 5)));
    set_colours(rig.rt, 14, 1, -1);
    rig.text("\t");
    for (int column = 4; column <= 7; ++column) EXPECT_EQ(rig.pc.attribute_at(2, column), 0x1E);
    EXPECT_EQ(rig.pc.attribute_at(2, 8), 0x07);
}

TEST(ConsoleControlCodes, FormFeedBlanksTheWholeScreenAndHomes) {
    Rig rig(filled(found_screen(AdapterKind::vga, 3, 25, 10, 10)));
    set_colours(rig.rt, 14, 1, -1);
    rig.text("\x0C");
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(rig.pc.row_text(row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(rig.pc.attribute_row(row),
                  [] {
                      std::string s;
                      for (int i = 0; i < 80; ++i) s += "1E";
                      return s;
                  }())
            << "row " << row;
    }
    EXPECT_EQ(rig.position(), std::make_pair(1, 1));
    EXPECT_EQ(rig.hardware_cursor(), std::make_pair(1, 1));
}

// Output past the text view's last row scrolls rows 1 to R - 1 only, blanking
// the new row in the attribute in force.
TEST(ConsoleScroll, KeepsTheLastRow) {
    struct Case {
        AdapterKind adapter;
        uint8_t mode;
        uint8_t rows;
    };
    for (const Case& c : {Case{AdapterKind::vga, 3, 25}, Case{AdapterKind::vga, 3, 50},
                          Case{AdapterKind::mda, 7, 25}, Case{AdapterKind::cga, 1, 25}}) {
        const int columns = c.mode == 1 ? 40 : 80;
        Config config = found_screen(c.adapter, c.mode, c.rows, c.rows - 1, 1);
        for (int row = 1; row <= c.rows; ++row)
            config.screen.push_back("row" + std::to_string(row));
        Rig rig(config);
        set_colours(rig.rt, 2, 1, -1);
        rig.line("x");
        rig.line("y");
        const int r = c.rows;
        EXPECT_EQ(rig.pc.row_text(0), padded("row3", columns));
        EXPECT_EQ(rig.pc.row_text(r - 5), padded("row" + std::to_string(r - 2), columns));
        EXPECT_EQ(rig.pc.row_text(r - 4), padded("xow" + std::to_string(r - 1), columns));
        EXPECT_EQ(rig.pc.row_text(r - 3), padded("y", columns));
        EXPECT_EQ(rig.pc.attribute_at(r - 3, 0), 0x12);
        EXPECT_EQ(rig.pc.row_text(r - 2), padded("", columns));
        EXPECT_EQ(rig.pc.attribute_at(r - 2, columns - 1), 0x12);
        EXPECT_EQ(rig.pc.row_text(r - 1), padded("row" + std::to_string(r), columns));
        EXPECT_EQ(rig.position(), std::make_pair(r - 1, 1));
    }
}

// The fast path and the character rule must leave the same cells and the
// same BIOS cursor word, here on a CGA's second page.
TEST(ConsoleCells, FastPathMatchesCharacterByCharacter) {
    const std::string text = "Corvane \xB0\xDB!";
    Config config = found_screen(AdapterKind::cga, 3, 25, 4, 7);
    config.page = 1;
    Rig fast(config);
    Rig slow(config);
    for (Rig* rig : {&fast, &slow}) set_colours(rig->rt, 11, 4, -1);
    fast.text(text);
    for (char ch : text) write_glyph(slow.rt, uint8_t(ch));

    EXPECT_EQ(fast.pc.active_page(), 1);
    EXPECT_EQ(fast.pc.row_text(3), padded(std::string(6, ' ') + text));
    EXPECT_EQ(fast.pc.row_text(3), slow.pc.row_text(3));
    EXPECT_EQ(fast.pc.attribute_row(3), slow.pc.attribute_row(3));
    EXPECT_EQ(fast.pc.attribute_at(3, 6), 0x4B);
    EXPECT_EQ(fast.position(), slow.position());
    // The page's cursor word: row 3, column 17 counted from 0.
    EXPECT_EQ(fast.pc.peek16(0x40, 0x52), 0x0311);
    EXPECT_EQ(slow.pc.peek16(0x40, 0x52), 0x0311);
}

TEST(ConsoleStrings, PrintingAResultReleasesIt) {
    Rig rig(found_screen(AdapterKind::vga, 3));
    const Str result = char_string(rig.rt, 'A');
    EXPECT_TRUE(rig.rt.strings.result_in_use[result.index]);
    print_string(rig.rt, result, true);
    EXPECT_FALSE(rig.rt.strings.result_in_use[result.index]);
    EXPECT_EQ(rig.pc.row_text(0), padded("A"));
}

TEST(ConsoleStrings, CharStringCodes) {
    for (int16_t code : {int16_t(0), int16_t(13), int16_t(255)}) {
        Rig rig(found_screen(AdapterKind::vga, 3));
        const Str result = char_string(rig.rt, code);
        ASSERT_EQ(length_of(rig.rt, result), 1) << code;
        EXPECT_EQ(bytes_of(rig.rt, result)[0], uint8_t(code));
    }
    for (int16_t code : {int16_t(-1), int16_t(256), int16_t(32767)}) {
        Rig rig(found_screen(AdapterKind::vga, 3));
        EXPECT_EQ(failure_status([&] { char_string(rig.rt, code); }), 5) << code;
    }
}

TEST(ConsoleStrings, CharStringWithoutASlotOrStorage) {
    Rig slots(found_screen(AdapterKind::vga, 3));
    for (int i = 0; i < result_slot_count; ++i) char_string(slots.rt, 'a');
    EXPECT_EQ(failure_status([&] { char_string(slots.rt, 'b'); }), 16);

    // Room for the text's header and nothing more.
    Rig storage(found_screen(AdapterKind::vga, 3));
    const uint16_t start = storage.rt.strings.start;
    init_string_space(storage.rt, start, uint16_t(start + text_header_bytes));
    EXPECT_EQ(failure_status([&] { char_string(storage.rt, 'b'); }), 14);
}

}  // namespace
}  // namespace corvane::testing_console
