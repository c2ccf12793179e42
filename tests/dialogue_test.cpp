// The whole dialogue on the emulated PC: what the screen shows, cell by cell,
// for the standard run and for the screens that the program may find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/program.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/keys.h"

namespace corvane {
namespace {

using emulated::AdapterKind;
using emulated::Config;
using emulated::EmulatedPc;
using emulated::Ending;

// A run of text in one attribute, starting where the previous one ended.
struct Piece {
    std::string text;
    uint8_t attribute;
};
using Row = std::vector<Piece>;

// Checks one screen row (from 0): the pieces from its first column, then blanks
// (in blank_attribute) to the end.
void expect_row(const EmulatedPc& pc, int row, const Row& pieces, uint8_t blank_attribute = 0x07) {
    std::string text;
    std::string attributes;
    char hex[3];
    for (const Piece& piece : pieces) {
        text += piece.text;
        for (size_t i = 0; i < piece.text.size(); ++i) {
            snprintf(hex, sizeof hex, "%02X", piece.attribute);
            attributes += hex;
        }
    }
    while (int(text.size()) < pc.columns()) {
        text += ' ';
        snprintf(hex, sizeof hex, "%02X", blank_attribute);
        attributes += hex;
    }
    EXPECT_EQ(pc.row_text(row), text) << "row " << row;
    EXPECT_EQ(pc.attribute_row(row), attributes) << "row " << row;
}

std::vector<std::vector<uint16_t>> typed(std::initializer_list<std::string> chunks) {
    std::vector<std::vector<uint16_t>> result;
    for (const std::string& chunk : chunks) result.push_back(emulated::keys::text(chunk));
    return result;
}

const Row banner_old = {
    {" ----------------- ", 0x0B}, {"Old command line ", 0x0F}, {"----------------- ", 0x0B}};
const Row banner_new = {
    {" ----------------- ", 0x0B}, {"New command line ", 0x0F}, {"----------------- ", 0x0B}};

// The rows the standard dialogue writes from the row it starts on.
void expect_standard_dialogue(const EmulatedPc& pc, int first) {
    expect_row(pc, first + 0, {{"Corvane v1.0", 0x09}});
    expect_row(pc, first + 1, {{"(C) 2026 Corvane makers", 0x01}});
    expect_row(pc, first + 2, {});
    expect_row(pc, first + 3, {{"The Command line is as follows:", 0x0D}});
    expect_row(pc, first + 4, {{"doom -OPT X", 0x07}});
    expect_row(pc, first + 5, {});
    expect_row(pc, first + 6, {{"Would you like to run DOOM?", 0x0E}});
    expect_row(pc, first + 7, {{"Would you like to modify the command line?", 0x0E}});
    expect_row(pc, first + 8, {});
    expect_row(pc, first + 9, banner_old);
    expect_row(pc, first + 10, {{"doom -OPT X", 0x07}});
    expect_row(pc, first + 11, {});
    expect_row(pc, first + 12, banner_new);
    expect_row(pc, first + 13, {{"doom -warp 1", 0x07}});
    expect_row(pc, first + 14, {});
    expect_row(pc, first + 15, {});
    expect_row(pc, first + 16, {});
    expect_row(pc, first + 17, {{"Hope you enjoyed that game of doom! :)", 0x0F}});
}

Config standard_config() {
    Config config;
    config.command_tail = " -opt x";
    config.keys = typed({"y", "y", "-warp 1\r"});
    return config;
}

TEST(Dialogue, StandardRunShowsEveryLineInItsColours) {
    EmulatedPc pc(standard_config());
    const Ending ending = pc.run(run_program);

    EXPECT_EQ(ending.kind, Ending::Kind::terminated);
    EXPECT_EQ(ending.status, 0);
    expect_standard_dialogue(pc, 0);
    for (int row = 18; row < 25; ++row) expect_row(pc, row, {});
    ASSERT_EQ(pc.execs().size(), 1u);
    EXPECT_EQ(pc.execs()[0].path, "C:\\COMMAND.COM");
    EXPECT_EQ(pc.execs()[0].command_tail, "/C RIDAZID -warp 1");
    // The end leaves the cursor behind the farewell with the shape it had.
    EXPECT_EQ(pc.cursor_row(), 18);
    EXPECT_EQ(pc.cursor_column(), 0);
    EXPECT_EQ(pc.cursor_shape(), 0x0607);
    EXPECT_EQ(pc.keys_left(), 0);
}

TEST(Dialogue, OtherKeysAtTheQuestionsAreSwallowed) {
    Config config = standard_config();
    config.keys = {emulated::keys::text("x7 \r"),
                   {emulated::keys::escape, emulated::keys::ctrl_c, emulated::keys::up,
                    emulated::keys::f1, emulated::keys::ctrl_break},
                   emulated::keys::text("Y"),
                   {emulated::keys::enter}};
    EmulatedPc pc(config);
    EXPECT_EQ(pc.run(run_program).status, 0);

    expect_row(pc, 6, {{"Would you like to run DOOM?", 0x0E}});
    expect_row(pc, 7, {{"Would you like to modify the command line?", 0x0E}});
    // Enter at the second question hands the unchanged line over.
    expect_row(pc, 8, {});
    expect_row(pc, 9, {});
    expect_row(pc, 10, {{"Hope you enjoyed that game of doom! :)", 0x0F}});
    ASSERT_EQ(pc.execs().size(), 1u);
    EXPECT_EQ(pc.execs()[0].command_tail, "/C RIDAZID -OPT X");
}

TEST(Dialogue, NoEndsWithABlankLineAndRunsNothing) {
    for (const char* answer : {"n", "N"}) {
        Config config = standard_config();
        config.keys = typed({answer});
        EmulatedPc pc(config);
        const Ending ending = pc.run(run_program);
        EXPECT_EQ(ending.status, 0) << answer;
        EXPECT_TRUE(pc.execs().empty()) << answer;
        expect_row(pc, 6, {{"Would you like to run DOOM?", 0x0E}});
        expect_row(pc, 7, {});
        EXPECT_EQ(pc.cursor_row(), 8) << answer;
    }
}

// The second question is asked once: every key but y and Y hands the command
// line over unchanged.
TEST(Dialogue, AnyOtherKeyAtTheSecondQuestionHandsTheLineOver) {
    using namespace emulated::keys;
    for (uint16_t key :
         {text("n")[0], text("N")[0], text("x")[0], enter, escape, ctrl_c, ctrl_break, f1}) {
        Config config = standard_config();
        config.keys = {text("y"), {key}};
        EmulatedPc pc(config);
        const Ending ending = pc.run(run_program);
        EXPECT_EQ(ending.kind, Ending::Kind::terminated) << std::hex << key;
        EXPECT_EQ(ending.status, 0) << std::hex << key;
        ASSERT_EQ(pc.execs().size(), 1u) << std::hex << key;
        EXPECT_EQ(pc.execs()[0].command_tail, "/C RIDAZID -OPT X") << std::hex << key;
        expect_row(pc, 7, {{"Would you like to modify the command line?", 0x0E}});
        expect_row(pc, 8, {});
        expect_row(pc, 9, {});
        expect_row(pc, 10, {{"Hope you enjoyed that game of doom! :)", 0x0F}});
    }
}

TEST(Dialogue, EmptyNewCommandLineHandsOverTheCommandAlone) {
    Config config = standard_config();
    config.keys = typed({"y", "y", "\r"});
    EmulatedPc pc(config);
    EXPECT_EQ(pc.run(run_program).status, 0);
    ASSERT_EQ(pc.execs().size(), 1u);
    EXPECT_EQ(pc.execs()[0].command_tail, "/C RIDAZID ");
    expect_row(pc, 12, banner_new);
    expect_row(pc, 13, {{"doom ", 0x07}});
    expect_row(pc, 17, {{"Hope you enjoyed that game of doom! :)", 0x0F}});
}

// Where the program waits for a key: no cursor at the two questions; in the
// new command line's field, the normal shape at the typing position.
TEST(Dialogue, CursorIsShownOnlyInTheLineInput) {
    struct Wait {
        bool visible;
        int row, column;
        bool operator==(const Wait&) const = default;
    };
    Config config = standard_config();
    config.keys = {};
    std::vector<uint16_t> to_type = emulated::keys::text("yya\r");
    std::vector<Wait> waits;
    EmulatedPc* machine = nullptr;
    config.key_source = [&](std::vector<uint16_t>& keys, bool) {
        if (to_type.empty()) return false;
        waits.push_back(
            {machine->cursor_visible(), machine->cursor_row(), machine->cursor_column()});
        if (machine->cursor_visible()) {
            EXPECT_EQ(machine->cursor_shape(), 0x0707);
        }
        keys.push_back(to_type.front());
        to_type.erase(to_type.begin());
        return true;
    };
    EmulatedPc pc(config);
    machine = &pc;
    EXPECT_EQ(pc.run(run_program).status, 0);
    ASSERT_GE(waits.size(), 4u);
    EXPECT_FALSE(waits[0].visible);
    EXPECT_FALSE(waits[1].visible);
    EXPECT_EQ(waits[waits.size() - 2], (Wait{true, 13, 5}));
    EXPECT_EQ(waits.back(), (Wait{true, 13, 6}));
    EXPECT_EQ(pc.execs()[0].command_tail, "/C RIDAZID a");
}

// The screens the program may find: where the dialogue starts and what stays.
struct FoundScreen {
    const char* name;
    AdapterKind adapter;
    uint8_t mode;
    uint8_t rows;
    uint8_t cursor_row;  // from 0; the shell's prompt stands on the row above
    uint8_t expected_mode;
    int expected_rows;
    int expected_columns;
    int title_row;     // from 0; -1: scrolled away by the end
    int farewell_row;  // from 0; -1: not checked (40 columns wrap the longer lines)
    bool cleared;      // the mode is set at first use, which clears the screen
};

class FoundScreens : public testing::TestWithParam<FoundScreen> {};
// Cases are named by their name alone in test listings.
void PrintTo(const FoundScreen& c, std::ostream* os) { *os << c.name; }

TEST_P(FoundScreens, DialogueStartsWhereTheRulesSay) {
    const FoundScreen& found = GetParam();
    Config config = standard_config();
    config.adapter = found.adapter;
    config.video_mode = found.mode;
    config.rows = found.rows;
    config.cursor_row = found.cursor_row;
    config.screen.assign(found.rows, "");
    if (found.cursor_row > 0) config.screen[found.cursor_row - 1] = "C:\\>corvane -opt x";
    config.screen[found.rows - 1] += "the last row";
    // What the screen shows while the command runs.
    uint8_t mode_at_hand_off = 0;
    std::string title_at_hand_off;
    config.exec = [&](EmulatedPc& machine, const emulated::ExecRequest&) -> DosError {
        mode_at_hand_off = machine.current_mode();
        if (found.title_row >= 0)
            title_at_hand_off = machine.row_text(found.title_row).substr(0, 12);
        return DosError::none;
    };
    EmulatedPc pc(config);
    EXPECT_EQ(pc.run(run_program).status, 0);

    EXPECT_EQ(mode_at_hand_off, found.expected_mode);
    if (found.title_row >= 0) {
        EXPECT_EQ(title_at_hand_off, "Corvane v1.0");
    }
    // A mode set to take the screen over stays, so the farewell stays in view.
    EXPECT_EQ(pc.mode_sets(), found.cleared ? 1 : 0);
    EXPECT_EQ(pc.current_mode(), found.expected_mode);
    EXPECT_EQ(pc.rows(), found.expected_rows);
    EXPECT_EQ(pc.columns(), found.expected_columns);
    if (found.title_row >= 0) {
        EXPECT_EQ(pc.attribute_at(found.title_row, 0), 0x09);
    }
    if (found.farewell_row >= 0) {
        expect_row(pc, found.farewell_row, {{"Hope you enjoyed that game of doom! :)", 0x0F}});
    }
    // The last row is never written: what was there stays, a cleared one stays blank.
    EXPECT_EQ(pc.row_text(found.expected_rows - 1).substr(0, 12),
              found.cleared ? std::string(12, ' ') : "the last row");
    if (found.cursor_row > 0 && found.title_row == found.cursor_row) {
        EXPECT_EQ(pc.row_text(found.cursor_row - 1).substr(0, 18), "C:\\>corvane -opt x");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Screens, FoundScreens,
    testing::Values(
        FoundScreen{"vga_80x25", AdapterKind::vga, 3, 25, 1, 3, 25, 80, 1, 18, false},
        FoundScreen{"vga_cursor_on_last_row", AdapterKind::vga, 3, 25, 24, 3, 25, 80, -1, 22, false},
        FoundScreen{"vga_43_rows", AdapterKind::vga, 3, 43, 1, 3, 43, 80, 1, 18, false},
        FoundScreen{"vga_50_rows_last_row", AdapterKind::vga, 3, 50, 49, 3, 50, 80, -1, 47, false},
        FoundScreen{"ega_43_rows", AdapterKind::ega_enhanced, 3, 43, 30, 3, 43, 80, -1, 40, false},
        FoundScreen{"vga_28_rows_become_25", AdapterKind::vga, 3, 28, 3, 3, 25, 80, 0, 17, true},
        FoundScreen{"vga_graphics_12h", AdapterKind::vga, 0x12, 30, 5, 2, 25, 80, 0, 17, true},
        FoundScreen{"cga_40_columns", AdapterKind::cga, 1, 25, 1, 1, 25, 40, 1, -1, false},
        FoundScreen{"cga_graphics_4", AdapterKind::cga, 4, 25, 1, 1, 25, 40, 0, -1, true},
        FoundScreen{"mda_mode_7", AdapterKind::mda, 7, 25, 1, 7, 25, 80, 1, 18, false},
        FoundScreen{"hercules_last_row", AdapterKind::hercules, 7, 25, 24, 7, 25, 80, -1, 22, false},
        FoundScreen{"ega_mono_mode_7", AdapterKind::ega_monochrome, 7, 25, 1, 7, 25, 80, 1, 18, false}),
    [](const testing::TestParamInfo<FoundScreen>& param) { return std::string(param.param.name); });
// clang-format on

// A failure names the dialogue's call site: the same on every run of the
// binary, different for different calls.
std::string report_location(const std::string& input, size_t extra_environment = 0) {
    Config config = standard_config();
    config.environment.push_back("PADDING=" + std::string(extra_environment, 'p'));
    config.standard_input = emulated::Device::file(input);
    config.standard_output = emulated::Device::file();
    EmulatedPc pc(config);
    pc.run(run_program);
    const std::string& out = pc.standard_output();
    const size_t at = out.find(" at address ");
    return at == std::string::npos ? std::string() : out.substr(at + 12, 9);
}

TEST(Dialogue, FailureLocationIsStableAndNamesTheCall) {
    const std::string in_run_command = report_location("yy" + std::string(117, 'x') + "\r");
    const std::string in_read_line = report_location("yy-warp");
    ASSERT_EQ(in_run_command.size(), 9u);
    ASSERT_EQ(in_read_line.size(), 9u);
    EXPECT_EQ(in_run_command[4], ':');
    EXPECT_EQ(in_run_command.find_first_not_of("0123456789ABCDEF:"), std::string::npos);
    EXPECT_EQ(report_location("yy" + std::string(117, 'x') + "\r"), in_run_command);
    // The environment moves where DOS loads the program, not the location.
    EXPECT_EQ(report_location("yy" + std::string(117, 'x') + "\r", 3000), in_run_command);
    EXPECT_NE(in_read_line, in_run_command);
    EXPECT_EQ(in_read_line.substr(0, 4), in_run_command.substr(0, 4));
}

}  // namespace
}  // namespace corvane
