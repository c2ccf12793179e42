// The frame of the line input through the whole dialogue: typing and its
// limit, the typed-ahead batch, Enter and the line end, the cursor shapes,
// and the differences when standard input or output is redirected.
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "console/output.h"
#include "console/screen_setup.h"
#include "launcher/program.h"
#include "system/runtime.h"
#include "system/strings.h"
#include "tests/line_run.h"

namespace corvane {
namespace {

namespace keys = emulated::keys;
using emulated::Device;
using emulated::Ending;
using testing::Chunks;
using testing::field_row;
using testing::KeySeq;
using testing::LineRun;
using testing::one_by_one;
using testing::run_line;
using testing::then;

std::string letters(int n) {
    std::string text;
    while (int(text.size()) < n) text += "abcdefghij";
    return text.substr(0, size_t(n));
}

// The length of the line shown from the field start (its text has no blanks).
size_t shown_length(const LineRun& run) {
    const std::string shown = run.field(258);
    return shown.find_last_not_of(' ') + 1;
}

TEST(LineInput, TypedTextIsEchoedAndStoredAsTyped) {
    const LineRun run = run_line(one_by_one({"  -warp 1  ", keys::enter}));
    EXPECT_EQ(run.stored(), "  -warp 1  ");
    EXPECT_EQ(run.pc->row_text(field_row).substr(0, 16), "doom   -warp 1  ");
    EXPECT_EQ(run.pc->attribute_at(field_row, 7), 0x07);
    EXPECT_EQ(run.ending.status, 0);

    const LineRun empty = run_line(one_by_one(keys::enter));
    EXPECT_EQ(empty.stored(), "");
}

TEST(LineInput, LinesStopAt255Characters) {
    struct Case {
        const char* name;
        Chunks keys;
        size_t length;
        int beeps;
    };
    const Case cases[] = {
        {"255 fill the line", {keys::text(letters(255))}, 255, 0},
        {"the 256th beeps", then({keys::text(letters(255))}, one_by_one("x")), 255, 1},
        {"Backspace then removes the 255th",
         then({keys::text(letters(255))}, one_by_one({"x", keys::backspace})), 254, 1},
        {"5 typed one by one onto 250, then one more",
         then({keys::text(letters(250))}, one_by_one("abcdef")), 255, 1},
        {"6 typed ahead onto 250 are refused together",
         then({keys::text(letters(250))}, {keys::text("abcdef")}), 250, 1},
        {"7 typed ahead onto 250 are refused together",
         then({keys::text(letters(250))}, {keys::text("abcdefg")}), 250, 1},
        {"5 typed ahead onto 250 fit", then({keys::text(letters(250))}, {keys::text("abcde")}), 255,
         0},
        {"20 typed ahead onto 250: a batch of 16 refused, then 4 placed",
         then({keys::text(letters(250))}, {keys::text(letters(20))}), 254, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineRun run = run_line(c.keys);
        EXPECT_EQ(shown_length(run), c.length);
        EXPECT_EQ(run.pc->beeps(), c.beeps);
    }
}

// Where the farewell lands tells where the line end after the input started.
TEST(LineInput, TheLineEndStartsFromTheRowOfTheCursor) {
    struct Case {
        const char* name;
        std::string text;
        bool home_first;   // Home before Enter
        int farewell_row;  // from 0
    };
    const Case cases[] = {
        {"short line", "abc", false, 17},
        {"74 characters end in column 79", letters(74), false, 17},
        {"75 characters end in column W", letters(75), false, 18},
        {"100 characters, Enter at the end", letters(100), false, 18},
        {"100 characters, Enter on the first row", letters(100), true, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeySeq keys{c.text};
        if (c.home_first) keys.keys.push_back(keys::home);
        keys.keys.push_back(keys::enter);
        const LineRun run = run_line({keys.keys});
        EXPECT_EQ(run.row_starting("Hope you enjoyed"), c.farewell_row);
        EXPECT_EQ(run.stored(), c.text);
    }
    // After Enter on the first row, the line's second row still shows its end.
    const LineRun run = run_line({KeySeq{letters(100), keys::home, keys::enter}.keys});
    EXPECT_EQ(run.pc->row_text(field_row + 1).substr(0, 25), letters(100).substr(75));
}

TEST(LineInput, TheCursorIsShownOnlyWhileTheInputWaits) {
    struct Case {
        const char* name;
        emulated::AdapterKind adapter;
        uint8_t mode;
        uint16_t normal;
        uint16_t insert;
    };
    const Case cases[] = {
        {"colour", emulated::AdapterKind::vga, 3, 0x0707, 0x0407},
        {"monochrome", emulated::AdapterKind::mda, 7, 0x0C0C, 0x040C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulated::Config config;
        config.adapter = c.adapter;
        config.video_mode = c.mode;
        const LineRun waiting = run_line(one_by_one("ab"), config);
        EXPECT_TRUE(waiting.pc->cursor_visible());
        EXPECT_EQ(waiting.pc->cursor_shape(), c.normal);
        const LineRun inserting = run_line(one_by_one({"ab", keys::insert}), config);
        EXPECT_EQ(inserting.pc->cursor_shape(), c.insert);
        // Every shape shown is hidden again before the key is handled.
        const auto& shapes = inserting.pc->shapes_set();
        for (size_t i = 0; i + 1 < shapes.size(); ++i)
            if (shapes[i] == c.normal || shapes[i] == c.insert) {
                EXPECT_EQ(shapes[i + 1], 0x2707);
            }
    }
    // read_chars keeps the cursor hidden.
    emulated::Config config;
    emulated::EmulatedPc pc(config);
    EXPECT_EQ(pc.run(run_program).kind, Ending::Kind::keys_exhausted);
    EXPECT_FALSE(pc.cursor_visible());
}

struct Redirected {
    const char* name;
    std::string bytes;  // what follows the two answers
    std::string stored;
    int beeps;
    uint8_t status;
};

// clang-format off
const Redirected redirected_lines[] = {
    {"plain line",          "-warp 1\r",        "-warp 1",      0, 0},
    {"00h places FEh",      std::string("ab\0c\r", 5), "ab\xFE" "c", 0, 0},
    {"FEh beeps, dropped",  "a\xFE" "b\r",      "ab",           1, 0},
    {"FDh placed",          "a\xFD\r",          "a\xFD",        0, 0},
    {"0Ah ignored",         "ab\ncd\r",         "abcd",         0, 0},
    {"editing controls",    "abc\x1B" "de\x02x\r", "xe",        0, 0},
    {"more than a batch",   letters(40) + "\r", letters(40),    0, 0},
    {"ends without 0Dh",    "abc",              "<no command>", 0, 62},
    {"03h breaks",          "ab\x03",           "<no command>", 0, 1},
};
// clang-format on

TEST(LineInput, RedirectedStandardInput) {
    for (const Redirected& r : redirected_lines) {
        SCOPED_TRACE(r.name);
        emulated::Config config;
        config.standard_input = Device::file("yy" + r.bytes);
        emulated::EmulatedPc pc(config);
        const Ending ending = pc.run(run_program);
        EXPECT_EQ(ending.kind, Ending::Kind::terminated);
        EXPECT_EQ(ending.status, r.status);
        const std::string stored =
            pc.execs().empty() ? "<no command>" : pc.execs().back().command_tail.substr(11);
        EXPECT_EQ(stored, r.stored);
        EXPECT_EQ(pc.beeps(), r.beeps);
        if (r.status == 0) {
            EXPECT_EQ(pc.row_text(field_row).substr(5, r.stored.size()), r.stored);
        }
    }
}

TEST(LineInput, AnInputEndingEarlyShowsTheWholeLineFirst) {
    emulated::Config config;
    config.standard_input = Device::file("yyabc\x0B");  // Ctrl+K: back to the start
    emulated::EmulatedPc pc(config);
    EXPECT_EQ(pc.run(run_program).status, 62);
    EXPECT_EQ(pc.row_text(field_row).substr(0, 8), "doom abc");
    std::string screen;
    for (int row = 0; row < pc.rows(); ++row) screen += pc.row_text(row);
    EXPECT_NE(screen.find("Input past end of file"), std::string::npos);
}

TEST(LineInput, RedirectedStandardOutputGetsTheLineOnce) {
    struct Case {
        const char* name;
        KeySeq keys;
    };
    const Case cases[] = {
        {"Enter at the end", {"abc", keys::enter}},
        {"Enter in the middle", {"abc", keys::left, keys::left, keys::enter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulated::Config config;
        config.standard_output = Device::file();
        const LineRun run = run_line(one_by_one(c.keys), config);
        const std::string& out = run.pc->standard_output();
        EXPECT_NE(out.find("doom abc\r\n\r\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("abcabc"), std::string::npos);
        EXPECT_EQ(run.stored(), "abc");
        // The echo was on the screen, where the output position stood, and
        // the screen got its own line end.
        EXPECT_EQ(run.pc->row_text(0).substr(0, 4), "abc ");
    }
}

TEST(LineInput, NothingIsShownWithBothHandlesRedirected) {
    emulated::Config config;
    config.standard_input = Device::file(
        "yyab\x1D"
        "c\r");
    config.standard_output = Device::file();
    // The shapes set before the hand-off, which shows the cursor itself.
    std::vector<uint16_t> shapes;
    config.exec = [&shapes](emulated::EmulatedPc& machine, const emulated::ExecRequest&) {
        shapes = machine.shapes_set();
        shapes.pop_back();
        return DosError::none;
    };
    emulated::EmulatedPc pc(config);
    EXPECT_EQ(pc.run(run_program).status, 0);
    EXPECT_EQ(pc.row_text(0), std::string(80, ' '));
    for (uint16_t shape : shapes) EXPECT_EQ(shape, 0x2707);
    EXPECT_NE(pc.standard_output().find("doom ac\r\n"), std::string::npos);
    EXPECT_EQ(pc.execs().back().command_tail, "/C RIDAZID ac");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// read_line called directly, with a prompt, a fixed length and flags that the
// dialogue never passes.
struct DirectLine {
    emulated::EmulatedPc pc;
    Runtime rt{pc};
    explicit DirectLine(emulated::Config config) : pc(std::move(config)) {
        record_screen(rt);
        init_string_space(rt, 0x4000, 0x8000);
        rt.keyboard.enhanced = true;
    }
    std::string answer() {
        const Str value = variable(Variable::answer);
        const uint8_t* bytes = bytes_of(rt, value);
        return std::string(bytes, bytes + length_of(rt, value));
    }
};

TEST(LineInput, FixedLengthFlagsAndPrompt) {
    struct Case {
        const char* name;
        std::string prompt;
        int16_t fixed_length;
        int16_t flags;
        std::string typed;
        std::string stored;
        int row_after;  // the output position afterwards
        int column_after;
    };
    const Case cases[] = {
        {"prompt and line end", "Name? ", 0, 1, "ab", "ab", 2, 1},
        {"flags 2: no line end", "Name? ", 0, 2, "ab", "ab", 1, 9},
        {"flags 3 end the line", "", 0, 3, "ab", "ab", 2, 1},
        {"fixed length cuts", "", 5, 0, "abcdefg", "abcde", 2, 1},
        {"fixed length fills with blanks", "", 5, 0, "ab", "ab   ", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulated::Config config;
        config.keys = {keys::text(c.typed + "\r")};
        DirectLine d(config);
        read_line(d.rt, literal(c.prompt.c_str(), uint16_t(c.prompt.size())), Variable::answer,
                  c.fixed_length, c.flags);
        EXPECT_EQ(d.answer(), c.stored);
        EXPECT_EQ(d.pc.row_text(0).substr(0, c.prompt.size() + c.typed.size()), c.prompt + c.typed);
        EXPECT_EQ(d.rt.console.row, c.row_after);
        EXPECT_EQ(d.rt.console.column, c.column_after);
    }
}

// The prompt is written where the output position stands, without the fit
// rule: a prompt longer than what is left of the row is not moved to a new row.
TEST(LineInput, ThePromptIsNotMovedToANewRow) {
    const std::string prompt(20, 'p');
    {
        emulated::Config config;
        config.cursor_column = 69;  // column 70
        config.keys = {keys::text("ab\r")};
        DirectLine d(config);
        read_line(d.rt, literal(prompt.c_str(), 20), Variable::answer, 0, 1);
        EXPECT_EQ(d.pc.row_text(0).substr(69), std::string(11, 'p'));
        EXPECT_EQ(d.pc.row_text(1).substr(0, 11), std::string(9, 'p') + "ab");
    }
    {
        emulated::Config config;
        config.standard_output = emulated::Device::file();
        config.keys = {keys::text("ab\r")};
        DirectLine d(config);
        d.rt.stdout_redirected = true;
        const std::string long_prompt(100, 'q');
        read_line(d.rt, literal(long_prompt.c_str(), 100), Variable::answer, 0, 1);
        EXPECT_EQ(d.pc.standard_output(), long_prompt + "ab\r\n");
    }
}

// A prompt that ends in column W leaves the output position at the pending
// wrap: the field starts at column 1 of the next row, scrolling from row R - 1.
TEST(LineInput, TheFieldStartsOnTheNextRowAfterAPendingWrap) {
    for (uint8_t found_row : {uint8_t(0), uint8_t(23)}) {
        SCOPED_TRACE(found_row);
        emulated::Config config;
        config.cursor_row = found_row;
        config.keys = {keys::text("ab"), {keys::left}};
        DirectLine d(config);
        const std::string prompt(80, 'p');
        try {
            read_line(d.rt, literal(prompt.c_str(), 80), Variable::answer, 0, 1);
        } catch (const emulated::ProgramEnded&) {
        }
        const int prompt_row = found_row == 0 ? 0 : 22;
        EXPECT_EQ(d.pc.row_text(prompt_row), prompt);
        EXPECT_EQ(d.pc.row_text(prompt_row + 1).substr(0, 3), "ab ");
        EXPECT_EQ(d.pc.cursor_row(), prompt_row + 1);
        EXPECT_EQ(d.pc.cursor_column(), 1);
    }
}

// On a keyboard without the enhanced functions, E0h is a character (typed
// with Alt and the keypad); with them it marks an extended key.
TEST(LineInput, TheKeyboardFunctionsInUse) {
    struct Case {
        const char* name;
        bool enhanced_keyboard;
        std::string stored;
    };
    // clang-format off
    const Case cases[] = {
        {"standard", false, "ab\xE0" "c"},
        {"enhanced", true, "abc"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulated::Config config;
        config.enhanced_keyboard = c.enhanced_keyboard;
        const LineRun run = run_line(
            one_by_one({"abx", keys::grey_left, uint16_t(0x00E0), "c", keys::enter}), config);
        EXPECT_EQ(run.stored(), c.stored);
    }
}

}  // namespace
}  // namespace corvane
