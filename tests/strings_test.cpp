// The string space under sequences of operations, checked against a plain
// model that knows the texts and what they occupy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "system/runtime.h"
#include "system/strings.h"
#include "tests/bare_pc.h"

namespace corvane {
namespace {

using testing::BarePc;
using testing::Ended;

constexpr uint16_t space_start = 0x1000;

struct Space {
    BarePc pc;
    Runtime rt{pc};
    explicit Space(uint16_t size) { init_string_space(rt, space_start, uint16_t(space_start + size)); }

    Str make(const std::string& text) {
        Str s = new_result(rt, uint16_t(text.size()));
        if (!text.empty()) std::copy(text.begin(), text.end(), result_bytes(rt, s));
        return s;
    }
    std::string text(Str s) {
        const uint8_t* b = bytes_of(rt, s);
        return std::string(b, b + length_of(rt, s));
    }
    std::string var(Variable v) { return text(variable(v)); }
};

// Runs f and returns the exit status of the ending it caused, or nothing.
template <typename F>
std::optional<uint8_t> ending_of(F&& f) {
    try {
        f();
    } catch (const Ended& ended) {
        return ended.status;
    }
    return std::nullopt;
}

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
        {"y", "y", true}, {"y", "Y", false}, {"y", "y ", false}, {"", "", true},
        {"ab", "ba", false}, {std::string("\0x", 2), std::string("\0x", 2), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equal(s.rt, s.make(c.left), s.make(c.right)), c.equal) << c.left << "|" << c.right;
    }
    // Every result above was consumed: all 20 slots are free again.
    for (int i = 0; i < result_slot_count; ++i) EXPECT_FALSE(s.rt.strings.result_in_use[i]);
}

TEST(StringSpace, ReleasedTextsAreReclaimedByCompaction) {
    // Just room for the most that is alive at once (both variables and the
    // new answer): replacing the values again and again only works if the
    // old texts are squeezed out.
    Space s((4 + 20) + 2 * (4 + 21));
    for (char c = 'a'; c <= 'z'; ++c) {
        assign(s.rt, Variable::command_line, s.make(std::string(20, c)));
        assign(s.rt, Variable::answer, concatenate(s.rt, literal("<"), variable(Variable::command_line)));
    }
    EXPECT_EQ(s.var(Variable::command_line), std::string(20, 'z'));
    EXPECT_EQ(s.var(Variable::answer), "<" + std::string(20, 'z'));
    EXPECT_EQ(compact_strings(s.rt), 4 + 20 + 4 + 21);
}

}  // namespace
}  // namespace corvane
