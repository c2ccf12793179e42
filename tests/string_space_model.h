// The string space beside a plain model that knows the texts and what they
// occupy: one operation at a time on both, and a comparison after each. The
// unit tests drive it from a seeded random source, the fuzz target from its
// input bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/runtime.h"
#include "system/strings.h"
#include "tests/bare_pc.h"

namespace corvane::testing {

inline constexpr uint16_t space_start = 0x1000;

struct Space {
    BarePc pc;
    Runtime rt{pc};
    explicit Space(uint16_t size) {
        init_string_space(rt, space_start, uint16_t(space_start + size));
    }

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

// One operation of a sequence, as its driver chose it.
struct SpaceOperation {
    uint8_t kind = 0;      // 0 new result, 1 assign a held result, 2 copy the other variable,
                           // 3 concatenate a held result and a variable
    uint8_t variable = 0;  // which variable (taken modulo variable_count)
    uint32_t pick = 0;     // which held result (taken modulo their number)
    uint16_t length = 0;   // the new result's length
    char fill = 'a';       // and its character
};

// A string space of size bytes and its model. step applies an operation to
// both; it returns what went wrong (empty when they agree) and sets ended when
// the operation ended the program, as it must exactly when the model says: error
// 14 when the live texts leave no room, error 16 for the 21st result.
class SpaceModel {
public:
    explicit SpaceModel(uint16_t size) : size_(size), space_(size) {}

    bool ended = false;

    std::string step(const SpaceOperation& op) {
        const Variable v = Variable(op.variable % variable_count);
        std::optional<uint8_t> expected;
        std::optional<uint8_t> got;
        Space& s = space_;
        switch (op.kind % 4) {
            case 0: {  // a new result
                std::string text(op.length, op.fill);
                expected = expect_new(text.size());
                got = ending_of([&] { held_.push_back({s.make(text), text}); });
                break;
            }
            case 1:  // assign a held result
                if (held_.empty()) return {};
                {
                    size_t i = op.pick % held_.size();
                    got = ending_of([&] { assign(s.rt, v, held_[i].first); });
                    var_[size_t(v)] = held_[i].second;
                    held_.erase(held_.begin() + long(i));
                }
                break;
            case 2: {  // assign the other variable: a copy
                Variable w = Variable(1 - size_t(v));
                expected = expect_new(var_[size_t(w)].size());
                got = ending_of([&] { assign(s.rt, v, variable(w)); });
                if (!expected) var_[size_t(v)] = var_[size_t(w)];
                break;
            }
            default:  // concatenate a held result and a variable
                if (held_.empty()) return {};
                {
                    size_t i = op.pick % held_.size();
                    std::string joined = held_[i].second + var_[size_t(v)];
                    expected = expect_new(joined.size());
                    Str r;
                    got = ending_of([&] { r = concatenate(s.rt, held_[i].first, variable(v)); });
                    if (!expected) {
                        held_.erase(held_.begin() + long(i));
                        held_.push_back({r, joined});
                    }
                }
                break;
        }
        if (got != expected)
            return "ending " + shown(got) + ", the model expects " + shown(expected);
        if (got) {
            ended = true;
            return {};
        }
        for (size_t i = 0; i < variable_count; ++i)
            if (s.var(Variable(i)) != var_[i]) return "variable " + std::to_string(i) + " differs";
        for (auto& h : held_)
            if (s.text(h.first) != h.second) return "a held result differs";
        return {};
    }

private:
    static std::string shown(std::optional<uint8_t> status) {
        return status ? "status " + std::to_string(*status) : "none";
    }
    size_t live_bytes() const {
        size_t bytes = 0;
        for (auto& v : var_) bytes += v.empty() ? 0 : v.size() + text_header_bytes;
        for (auto& h : held_) bytes += h.second.empty() ? 0 : h.second.size() + text_header_bytes;
        return bytes;
    }
    size_t results_held() const {
        size_t n = 0;
        for (auto& h : held_) n += h.second.empty() ? 0 : 1;
        return n;
    }
    std::optional<uint8_t> expect_new(size_t length) const {
        if (length == 0) return std::nullopt;
        if (results_held() == result_slot_count) return 16;
        if (live_bytes() + length + text_header_bytes > size_) return 14;
        return std::nullopt;
    }

    uint16_t size_;
    Space space_;
    std::string var_[variable_count];
    std::vector<std::pair<Str, std::string>> held_;  // results not yet consumed
};

}  // namespace corvane::testing
