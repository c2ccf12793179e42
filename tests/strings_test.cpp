// The string space under sequences of operations, checked against a plain
// model that knows the texts and what they occupy.
#include "system/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "system/runtime.h"
#include "tests/bare_pc.h"
#include "tests/string_space_model.h"

namespace corvane {
namespace {

using testing::ending_of;
using testing::Space;
using testing::SpaceModel;
using testing::SpaceOperation;

TEST(StringSpace, OperationsGiveTheExpectedTexts) {
    Space s(512);
    assign(s.rt, Variable::command_line, s.make("-OPT"));
    Str joined = concatenate(s.rt, literal("RIDAZID "), variable(Variable::command_line));
    EXPECT_EQ(s.text(joined), "RIDAZID -OPT");
    assign(s.rt, Variable::answer, joined);
    EXPECT_EQ(s.var(Variable::answer), "RIDAZID -OPT");
    EXPECT_EQ(s.var(Variable::command_line), "-OPT");

    struct Case {
        std::string left, right;
        bool equal;
    } cases[] = {
        // clang-format off
        {"y", "y", true}, {"y", "Y", false}, {"y", "y ", false}, {"", "", true},
        {"ab", "ba", false}, {std::string("\0x", 2), std::string("\0x", 2), true},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(equal(s.rt, s.make(c.left), s.make(c.right)), c.equal)
            << c.left << "|" << c.right;
    }
    // Every result above was consumed: all 20 slots are free again.
    for (int i = 0; i < result_slot_count; ++i) EXPECT_FALSE(s.rt.strings.result_in_use[i]);
}

// A constant of the program: it takes no room in the string space.
const char half[16385] = {};

TEST(StringSpace, LimitsRaiseTheirErrors) {
    struct Case {
        const char* name;
        uint16_t size;
        std::function<void(Space&)> run;
        std::optional<uint8_t> status;
    } cases[] = {
        // clang-format off
        {"21st result", 4096,
         [](Space& s) { for (int i = 0; i < 21; ++i) s.make("x"); }, 16},
        {"20 results fit", 4096,
         [](Space& s) { for (int i = 0; i < 20; ++i) s.make("x"); }, std::nullopt},
        {"the empty value takes no slot", 4096,
         [](Space& s) {
             for (int i = 0; i < 20; ++i) s.make("x");
             s.make("");
             concatenate(s.rt, literal(""), literal(""));
             assign(s.rt, Variable::answer, literal(""));
         },
         std::nullopt},
        {"assigning a result needs no slot", 4096,
         [](Space& s) {
             Str first = s.make("a");
             for (int i = 1; i < 20; ++i) s.make("x");
             assign(s.rt, Variable::answer, first);
         },
         std::nullopt},
        {"assigning a literal copies it first", 4096,
         [](Space& s) {
             for (int i = 0; i < 20; ++i) s.make("x");
             assign(s.rt, Variable::answer, literal("y"));
         },
         16},
        {"32,767 bytes", 0xE000,
         [](Space& s) { concatenate(s.rt, s.make(std::string(16384, 'a')), literal(half, 16383)); },
         std::nullopt},
        {"32,768 bytes", 0xE000,
         [](Space& s) { concatenate(s.rt, s.make(std::string(16384, 'a')), literal(half, 16384)); },
         5},
        {"exactly full", 2 * (4 + 10),
         [](Space& s) { s.make("0123456789"); s.make("0123456789"); }, std::nullopt},
        {"one byte too many", 2 * (4 + 10),
         [](Space& s) { s.make("0123456789"); s.make("01234567890"); }, 14},
    };
    // clang-format on
    for (Case& c : cases) {
        Space s(c.size);
        EXPECT_EQ(ending_of([&] { c.run(s); }), c.status) << c.name;
    }
}

TEST(StringSpace, ReleasedTextsAreReclaimedByCompaction) {
    // Just room for the most that is alive at once (both variables and the
    // new answer): replacing the values again and again only works if the
    // old texts are squeezed out.
    Space s((4 + 20) + 2 * (4 + 21));
    for (char c = 'a'; c <= 'z'; ++c) {
        assign(s.rt, Variable::command_line, s.make(std::string(20, c)));
        assign(s.rt, Variable::answer,
               concatenate(s.rt, literal("<"), variable(Variable::command_line)));
    }
    EXPECT_EQ(s.var(Variable::command_line), std::string(20, 'z'));
    EXPECT_EQ(s.var(Variable::answer), "<" + std::string(20, 'z'));
    EXPECT_EQ(compact_strings(s.rt), 4 + 20 + 4 + 21);
}

TEST(StringSpace, CorruptionIsFoundByCompaction) {
    struct Case {
        const char* name;
        std::function<void(Space&)> damage;
    } cases[] = {
        {"length past the end", [](Space& s) { s.rt.strings.base[2] = 0xFF; }},
        {"unknown owner", [](Space& s) { s.rt.strings.base[0] = 0x40; }},
        {"descriptor moved", [](Space& s) { s.rt.strings.variables[1].offset += 1; }},
        {"check byte", [](Space& s) { s.rt.strings.base[1] = 0; }},
    };
    for (Case& c : cases) {
        Space s(256);
        assign(s.rt, Variable::answer, s.make("abcdef"));
        c.damage(s);
        EXPECT_EQ(ending_of([&] { compact_strings(s.rt); }), 255) << c.name;
        EXPECT_NE(s.pc.console_output.find("String space corrupt"), std::string::npos) << c.name;
    }
}

// Random operations on a small space against a model: the texts must stay
// right through every compaction, and error 14 must come exactly when the
// live texts leave no room, error 16 exactly when the 21st result is asked for.
TEST(StringSpace, AgreesWithAModel) {
    std::mt19937 random(2026);
    int endings = 0;
    for (int run = 0; run < 40; ++run) {
        SpaceModel model(300);
        for (int step = 0; step < 200 && !model.ended; ++step) {
            SpaceOperation op;
            op.variable = uint8_t(random() % variable_count);
            op.kind = uint8_t(random() % 4);
            if (op.kind == 0) {
                op.length = uint16_t(random() % 40);
                op.fill = char('a' + random() % 26);
            }
            op.pick = uint32_t(random());
            ASSERT_EQ(model.step(op), "") << "run " << run << " step " << step;
        }
        endings += model.ended;
    }
    EXPECT_GT(endings, 10);  // the sequences do reach the limits
}

}  // namespace
}  // namespace corvane
