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

// A constant of the program: it takes no room in the string space.
const char half[16385] = {};

TEST(StringSpace, LimitsRaiseTheirErrors) {
    struct Case {
        const char* name;
        uint16_t size;
        std::function<void(Space&)> run;
        std::optional<uint8_t> status;
    } cases[] = {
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
        assign(s.rt, Variable::answer, concatenate(s.rt, literal("<"), variable(Variable::command_line)));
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
    constexpr uint16_t size = 300;
    std::mt19937 random(2026);
    int endings = 0;
    for (int run = 0; run < 40; ++run) {
        Space s(size);
        std::string model_var[variable_count];
        std::vector<std::pair<Str, std::string>> held;  // results not yet consumed
        auto live_bytes = [&] {
            size_t bytes = 0;
            for (auto& v : model_var) bytes += v.empty() ? 0 : v.size() + text_header_bytes;
            for (auto& h : held) bytes += h.second.empty() ? 0 : h.second.size() + text_header_bytes;
            return bytes;
        };
        auto results_held = [&] {
            size_t n = 0;
            for (auto& h : held) n += h.second.empty() ? 0 : 1;
            return n;
        };
        auto expect_new = [&](size_t length) -> std::optional<uint8_t> {
            if (length == 0) return std::nullopt;
            if (results_held() == result_slot_count) return 16;
            if (live_bytes() + length + text_header_bytes > size) return 14;
            return std::nullopt;
        };
        for (int step = 0; step < 200; ++step) {
            Variable v = Variable(random() % variable_count);
            int op = int(random() % 4);
            std::optional<uint8_t> expected;
            std::optional<uint8_t> got;
            if (op == 0) {  // a new result
                std::string text(random() % 40, char('a' + random() % 26));
                expected = expect_new(text.size());
                got = ending_of([&] { held.push_back({s.make(text), text}); });
            } else if (op == 1 && !held.empty()) {  // assign a held result
                size_t i = random() % held.size();
                got = ending_of([&] { assign(s.rt, v, held[i].first); });
                model_var[size_t(v)] = held[i].second;
                held.erase(held.begin() + long(i));
            } else if (op == 2) {  // assign the other variable: a copy
                Variable w = Variable(1 - size_t(v));
                expected = expect_new(model_var[size_t(w)].size());
                got = ending_of([&] { assign(s.rt, v, variable(w)); });
                if (!expected) model_var[size_t(v)] = model_var[size_t(w)];
            } else if (op == 3 && !held.empty()) {  // concatenate a held result and a variable
                size_t i = random() % held.size();
                std::string joined = held[i].second + model_var[size_t(v)];
                expected = expect_new(joined.size());
                Str r;
                got = ending_of([&] { r = concatenate(s.rt, held[i].first, variable(v)); });
                if (!expected) {
                    held.erase(held.begin() + long(i));
                    held.push_back({r, joined});
                }
            }
            ASSERT_EQ(got, expected) << "run " << run << " step " << step;
            if (got) {
                ++endings;
                break;
            }
            for (size_t i = 0; i < variable_count; ++i)
                ASSERT_EQ(s.var(Variable(i)), model_var[i]) << "run " << run << " step " << step;
            for (auto& h : held) ASSERT_EQ(s.text(h.first), h.second);
        }
    }
    EXPECT_GT(endings, 10);  // the sequences do reach the limits
}

}  // namespace
}  // namespace corvane
