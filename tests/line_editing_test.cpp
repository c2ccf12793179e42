// The editing keys of the line input, driven through the whole dialogue: every
// row of the control table and of the action table, the keys that beep or do
// nothing, word moves, Tab stops, the long-line edges, the key line and break.
#include <gtest/gtest.h>

#include <string>

#include "tests/line_run.h"

namespace corvane {
namespace {

namespace keys = emulated::keys;
using testing::Chunks;
using testing::field_column;
using testing::field_row;
using testing::KeySeq;
using testing::LineRun;
using testing::one_by_one;
using testing::run_line;

constexpr uint16_t normal_shape = 0x0707;
constexpr uint16_t insert_shape = 0x0407;

// Control characters as typed with Ctrl.
uint16_t ctrl(char letter) { return keys::of_char(uint8_t(letter & 0x1F)); }

struct Edit {
    const char* name;
    KeySeq keys;
    std::string line;  // the line afterwards, as shown and as stored
    int position;      // editing position afterwards
    int beeps;
    bool insert = false;  // insert mode afterwards
};

// clang-format off
const Edit edits[] = {
    // The control table.
    {"text controls", {"a", ctrl('A'), ctrl('D'), ctrl('O'), ctrl('P'), ctrl('Q'), ctrl('S'),
                       ctrl('V'), ctrl('W'), ctrl('X'), ctrl('Y'), ctrl('Z')},
        "a\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A", 12, 0},
    {"Ctrl+B word left",   {"abc def", ctrl('B')},                  "abc def", 4, 0},
    {"Ctrl+E erase to end",{"abcdef", keys::left, keys::left, keys::left, ctrl('E')}, "abc", 3, 0},
    {"Ctrl+F word right",  {"abc def", keys::home, ctrl('F')},      "abc def", 4, 0},
    {"Ctrl+G beeps",       {"ab", ctrl('G')},                       "ab", 2, 1},
    {"Ctrl+H backspace",   {"abc", ctrl('H')},                      "ab", 2, 0},
    {"Ctrl+I tab",         {"abc", ctrl('I')},                      "abc     ", 8, 0},
    {"Ctrl+J overwrites",  {"ab", keys::left, keys::insert, ctrl('J'), "X"}, "aX", 2, 0},
    {"Ctrl+K to start",    {"abc", ctrl('K')},                      "abc", 0, 0},
    {"Ctrl+L beeps",       {"abc", ctrl('L')},                      "abc", 3, 1},
    {"Ctrl+N to end",      {"abc", keys::home, ctrl('N')},          "abc", 3, 0},
    {"Ctrl+R inserts",     {"abc", keys::home, ctrl('R'), "X"},     "Xabc", 1, 0, true},
    {"Ctrl+T keeps line",  {"abc", keys::left, ctrl('T')},          "abc", 2, 0},
    {"Ctrl+U erases",      {"abc", ctrl('U')},                      "", 0, 0},
    {"Esc erases",         {"abc", keys::left, keys::escape},       "", 0, 0},
    {"Ctrl+\\ right",      {"abc", keys::home, uint16_t(0x2B1C)},   "abc", 1, 0},
    {"Ctrl+] left",        {"abc", uint16_t(0x1B1D)},               "abc", 2, 0},
    {"Ctrl+6, Ctrl+Minus", {"abc", uint16_t(0x071E), uint16_t(0x0C1F)}, "abc", 3, 2},
    // The extended keys of the action table.
    {"Ctrl+Left",          {"abc def", keys::ctrl_left},            "abc def", 4, 0},
    {"Ctrl+End",           {"abcdef", keys::left, keys::left, keys::ctrl_end}, "abcd", 4, 0},
    {"Ctrl+Right",         {"abc def", keys::home, keys::ctrl_right}, "abc def", 4, 0},
    {"Home",               {"abc", keys::home},                     "abc", 0, 0},
    {"End",                {"abc", keys::home, keys::end},          "abc", 3, 0},
    {"Left, Right",        {"abc", keys::left, keys::left, keys::right}, "abc", 2, 0},
    {"grey Left",          {"abc", keys::grey_left},                "abc", 2, 0},
    {"Del",                {"abc", keys::home, keys::del},          "bc", 0, 0},
    {"Del in the middle",  {"abcd", keys::left, keys::left, keys::left, keys::del}, "acd", 1, 0},
    {"Ins twice",          {"abc", keys::home, keys::insert, keys::insert, "X"}, "Xbc", 1, 0},
    // Keys without an action beep; F1 to F12 do nothing; unknown keys vanish.
    {"keys that beep",     {"ab", keys::up, keys::down, keys::ctrl_home, keys::ctrl_page_down,
                            keys::page_up, keys::page_down, keys::shift_tab, keys::alt_a,
                            uint16_t(0x7800), uint16_t(0x8700), uint16_t(0x5400)}, "ab", 2, 11},
    {"function keys",      {"ab", keys::f1, uint16_t(0x3F00), keys::f10, keys::f11, keys::f12}, "ab", 2, 0},
    {"dropped keys",       {"ab", keys::ctrl_up, keys::alt_escape, uint16_t(0x9400),
                            uint16_t(0x00FD), "c"},                 "abc", 3, 0},
    {"special characters", {uint16_t(0x0080), uint16_t(0x00FE), uint16_t(0x00FF), uint16_t(0x0E7F)},
                           "\x80\xFE\xFF\x7F", 4, 0},
    // Nothing happens, and nothing beeps, at the ends of the line.
    {"Left, Ctrl+Left at 0", {"ab", keys::home, keys::left, keys::ctrl_left}, "ab", 0, 0},
    {"Del, Ctrl+Right at end", {"ab", keys::del, keys::ctrl_right}, "ab", 2, 0},
    {"Ctrl+E at end",      {"ab", keys::ctrl_end},                  "ab", 2, 0},
    {"Backspace empty",    {keys::backspace},                       "", 0, 0},
    {"Backspace at 0",     {"abc", keys::home, keys::backspace},    "bc", 0, 0},
    {"Backspace middle",   {"abcd", keys::left, keys::backspace},   "abd", 2, 0},
    {"Right at end adds a blank", {"0123456789", keys::right},      "0123456789 ", 11, 0},
    // Insert mode: the first eleven actions switch it off, the others keep it.
    {"Ins Left types over",{"abc", keys::insert, keys::left, "x"},  "abx", 3, 0},
    {"Ins Tab inserts",    {"abc", keys::home, keys::insert, keys::tab, "x"}, "        xabc", 9, 0, true},
    {"Ins Home",           {"abc", keys::insert, keys::home},       "abc", 0, 0},
    {"Ins Backspace",      {"abc", keys::insert, keys::backspace},  "ab", 2, 0, true},
    {"Ins Del",            {"abc", keys::home, keys::insert, keys::del}, "bc", 0, 0, true},
    {"Ins Ctrl+T",         {"abc", keys::insert, ctrl('T'), ctrl('T')}, "abc", 3, 0, true},
    {"Ins Up beeps",       {"abc", keys::insert, keys::up},         "abc", 3, 1, true},
    {"Ins Ctrl+Right",     {"ab cd", keys::home, keys::insert, keys::ctrl_right}, "ab cd", 3, 0},
    {"Ins Ctrl+Left",      {"ab cd", keys::insert, keys::ctrl_left}, "ab cd", 3, 0},
    {"Ins Ctrl+End",       {"abc", keys::left, keys::insert, keys::ctrl_end}, "ab", 2, 0},
    {"Ins End",            {"abc", keys::home, keys::insert, keys::end}, "abc", 3, 0},
    {"Ins Right",          {"abc", keys::home, keys::insert, keys::right}, "abc", 1, 0},
    {"Ins Esc",            {"abc", keys::insert, keys::escape, "x"}, "x", 1, 0},
    // Tab stops count from the line's start.
    {"Tab at 0",           {keys::tab},                             "        ", 8, 0},
    {"Tab at 8",           {keys::tab, keys::tab},                  std::string(16, ' '), 16, 0},
    {"Tab over text",      {"abcdefghij", keys::home, keys::right, keys::tab}, "a       ij", 8, 0},
    // Word moves.
    {"word right to d",    {"abc  def", keys::home, keys::ctrl_right}, "abc  def", 5, 0},
    {"word right to end",  {"abc  def", keys::home, keys::ctrl_right, keys::ctrl_right}, "abc  def", 8, 0},
    {"word left to d",     {"abc  def", keys::ctrl_left},           "abc  def", 5, 0},
    {"word left to a",     {"abc  def", keys::ctrl_left, keys::ctrl_left}, "abc  def", 0, 0},
    {"word left from e",   {"abc  def", keys::left, keys::left, keys::ctrl_left}, "abc  def", 5, 0},
    {"hyphen separates",   {"-abc", keys::home, keys::ctrl_right},  "-abc", 1, 0},
    {"underscore, slash, high codes separate",
                           {"a_b/c\x82" "d", keys::home, keys::ctrl_right, keys::ctrl_right,
                            keys::ctrl_right}, "a_b/c\x82" "d", 6, 0},
    {"word right adds no blank", {"abc ", keys::home, keys::ctrl_right}, "abc ", 4, 0},
};
// clang-format on

TEST(LineEditing, KeysChangeTheLineAndTheCursor) {
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const LineRun waiting = run_line(one_by_one(edit.keys));
        ASSERT_EQ(waiting.ending.kind, emulated::Ending::Kind::keys_exhausted);
        const int shown = int(edit.line.size()) + 4;
        EXPECT_EQ(waiting.field(shown), edit.line + std::string(4, ' '));
        EXPECT_EQ(waiting.pc->cursor_row(), field_row);
        EXPECT_EQ(waiting.pc->cursor_column(), field_column + edit.position);
        EXPECT_TRUE(waiting.pc->cursor_visible());
        EXPECT_EQ(waiting.pc->cursor_shape(), edit.insert ? insert_shape : normal_shape);
        EXPECT_EQ(waiting.pc->beeps(), edit.beeps);

        const LineRun entered = run_line(one_by_one({edit.keys, keys::enter}));
        EXPECT_EQ(entered.stored(), edit.line);
    }
}

// The same keys typed ahead in one chunk give the same line: text before an
// editing key is placed before that key acts.
TEST(LineEditing, TypedAheadKeysActInOrder) {
    const LineRun run = run_line({KeySeq{"abc", keys::home, "X", keys::end, "yz", keys::left,
                                         keys::insert, "12", keys::enter}
                                      .keys});
    EXPECT_EQ(run.stored(), "Xbcy12z");

    // Keys that the key reader drops do not count as waiting: text typed
    // ahead of them is shown while the input waits for the next key.
    const LineRun waiting = run_line({KeySeq{"abc", keys::ctrl_up, uint16_t(0x00FD)}.keys});
    EXPECT_EQ(waiting.ending.kind, emulated::Ending::Kind::keys_exhausted);
    EXPECT_EQ(waiting.field(4), "abc ");
    EXPECT_EQ(waiting.pc->cursor_column(), field_column + 3);
}

std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// A line of n characters typed ahead in one chunk.
Chunks line_of(int n) { return {keys::text(repeat("abcdefghij", 26).substr(0, size_t(n)))}; }

TEST(LineEditing, TheLimitOf255Characters) {
    struct Case {
        const char* name;
        Chunks keys;
        int length;
        int beeps;
    };
    // clang-format off
    const Case cases[] = {
        {"Right at 255 beeps", testing::then(line_of(255), one_by_one(keys::right)), 255, 1},
        {"Tab inserting past 255 beeps",
         testing::then(line_of(250), one_by_one({keys::insert, keys::tab})), 250, 1},
        {"Tab over the middle of 255 succeeds",
         testing::then(line_of(255), one_by_one({keys::home, keys::right, keys::tab})), 255, 0},
        {"Tab at the end of 250 beeps", testing::then(line_of(250), one_by_one(keys::tab)), 250, 1},
        {"Tab at the end of 240 fits", testing::then(line_of(240), one_by_one({keys::tab, "z"})), 249,
         0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineRun run = run_line(c.keys);
        const std::string shown = run.field(258);
        EXPECT_EQ(shown.find_last_not_of(' ') + 1, size_t(c.length));
        EXPECT_EQ(run.pc->beeps(), c.beeps);
    }
}

TEST(LineEditing, EscBlanksALineOverTwoRows) {
    const LineRun run = run_line(testing::then(line_of(100), one_by_one(keys::escape)));
    EXPECT_EQ(run.pc->row_text(field_row), "doom " + std::string(75, ' '));
    EXPECT_EQ(run.pc->row_text(field_row + 1), std::string(80, ' '));
    EXPECT_EQ(run.pc->cursor_row(), field_row);
    EXPECT_EQ(run.pc->cursor_column(), field_column);
}

TEST(LineEditing, LeftFromColumnOneGoesToColumnWAbove) {
    // 80 characters: 75 on the field's row, 5 on the next.
    const LineRun run = run_line(
        testing::then(line_of(80), one_by_one(KeySeq{keys::left, keys::left, keys::left, keys::left,
                                                     keys::left, keys::left})));
    EXPECT_EQ(run.pc->cursor_row(), field_row);
    EXPECT_EQ(run.pc->cursor_column(), 79);
    const LineRun at_one = run_line(testing::then(
        line_of(80),
        one_by_one(KeySeq{keys::left, keys::left, keys::left, keys::left, keys::left})));
    EXPECT_EQ(at_one.pc->cursor_row(), field_row + 1);
    EXPECT_EQ(at_one.pc->cursor_column(), 0);
}

// The program started with the cursor on the last row: every row of the
// dialogue is written on row 24 and scrolled up, so the field is on row R - 1.
TEST(LineEditing, ALineEndingInColumnWOnTheLastRowScrollsTheField) {
    emulated::Config config;
    config.cursor_row = 24;
    config.screen = std::vector<std::string>(25, "");
    config.screen[24] = "C:\\>";
    const LineRun before = run_line(line_of(74), config);
    ASSERT_EQ(before.pc->cursor_row(), 23);
    EXPECT_EQ(before.pc->cursor_column(), 79);

    const LineRun run = run_line(line_of(75), config);
    EXPECT_EQ(run.pc->row_text(22), "doom " + repeat("abcdefghij", 8).substr(0, 75));
    EXPECT_EQ(run.pc->row_text(21).substr(0, 19), " ----------------- ");
    EXPECT_EQ(run.pc->row_text(23), std::string(80, ' '));
    EXPECT_EQ(run.pc->row_text(24).substr(0, 4), "C:\\>");
    EXPECT_EQ(run.pc->cursor_row(), 23);
    EXPECT_EQ(run.pc->cursor_column(), 0);

    const LineRun left = run_line(testing::then(line_of(75), one_by_one(keys::left)), config);
    EXPECT_EQ(left.pc->cursor_row(), 22);
    EXPECT_EQ(left.pc->cursor_column(), 79);
}

TEST(LineEditing, CtrlTShowsAndBlanksTheKeyLine) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t rows;
        std::string key_line;
    };
    std::string eighty;
    for (int key = 1; key <= 10; ++key) {
        std::string cell = std::to_string(key);
        eighty += cell + std::string(8 - cell.size(), ' ');
    }
    const Case cases[] = {
        {"80 columns", 3, 25, eighty},
        {"40 columns", 1, 25, "1       2       3       4       5       "},
        {"50 rows", 3, 50, eighty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulated::Config config;
        config.video_mode = c.mode;
        config.rows = c.rows;
        const LineRun plain = run_line(one_by_one({"ab", keys::left}), config);
        const LineRun shown = run_line(one_by_one({"ab", keys::left, ctrl('T')}), config);
        EXPECT_EQ(shown.pc->row_text(c.rows - 1), c.key_line);
        EXPECT_EQ(shown.pc->row_text(c.rows - 2), std::string(c.key_line.size(), ' '));
        EXPECT_EQ(shown.pc->cursor_row(), plain.pc->cursor_row());
        EXPECT_EQ(shown.pc->cursor_column(), plain.pc->cursor_column());
        EXPECT_EQ(shown.pc->attribute_at(c.rows - 1, 0), 0x07);

        const LineRun blanked =
            run_line(one_by_one({"ab", keys::left, ctrl('T'), ctrl('T')}), config);
        EXPECT_EQ(blanked.pc->row_text(c.rows - 1), std::string(c.key_line.size(), ' '));
        EXPECT_EQ(blanked.pc->cursor_row(), plain.pc->cursor_row());
        EXPECT_EQ(blanked.pc->cursor_column(), plain.pc->cursor_column());

        const LineRun entered =
            run_line(one_by_one({"ab", keys::left, ctrl('T'), "c", keys::enter}), config);
        EXPECT_EQ(entered.stored(), "ac");
        // The key line outlives the input; the program's end removes it.
        EXPECT_EQ(entered.pc->row_text(c.rows - 1), std::string(c.key_line.size(), ' '));
    }
}

TEST(LineEditing, BreakEndsTheProgramBehindTheText) {
    for (uint16_t key : {keys::ctrl_c, keys::ctrl_break}) {
        SCOPED_TRACE(key);
        // The last chunk is the key that ends the exit pause.
        const LineRun run = run_line(testing::then(
            one_by_one({"abc def", keys::left, keys::left, keys::left, key}), {{'z'}}));
        EXPECT_EQ(run.ending.kind, emulated::Ending::Kind::terminated);
        EXPECT_EQ(run.ending.status, 1);
        EXPECT_EQ(run.pc->row_text(field_row).substr(0, 20), "doom abc def*Break* ");
        EXPECT_TRUE(run.pc->execs().empty());
    }
}

}  // namespace
}  // namespace corvane
