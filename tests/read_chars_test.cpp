// read_chars on the emulated PC, called directly: the byte each key gives,
// the keys it drops, the source and count checks, and redirected input.
#include "console/read_chars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/keys.h"
#include "system/runtime.h"
#include "system/strings.h"

namespace corvane {
namespace {

namespace keys = emulated::keys;
using emulated::ProgramEnded;

constexpr int16_t console = 0x7FFF;

struct Direct {
    emulated::EmulatedPc pc;
    Runtime rt{pc};
    explicit Direct(emulated::Config config) : pc(std::move(config)) {
        init_string_space(rt, 0x4000, 0x8000);
        rt.keyboard.enhanced = true;
    }
    std::string read(int16_t count, int16_t source = console) {
        const Str result = read_chars(rt, count, source);
        const uint8_t* bytes = bytes_of(rt, result);
        std::string text(bytes, bytes + length_of(rt, result));
        release(rt, result);
        return text;
    }
};

emulated::Config typed(std::vector<std::vector<uint16_t>> chunks) {
    emulated::Config config;
    config.keys = std::move(chunks);
    return config;
}

TEST(ReadChars, EachKeyGivesOneByte) {
    struct Case {
        const char* name;
        uint16_t keystroke;
        std::string bytes;
    };
    // clang-format off
    const Case cases[] = {
        {"y",           0x1579,          "y"},
        {"Enter",       keys::enter,     "\r"},
        {"Esc",         keys::escape,    "\x1B"},
        {"Backspace",   keys::backspace, "\b"},
        {"Tab",         keys::tab,       "\t"},
        {"Ctrl+A",      0x1E01,          "\x01"},
        {"Ctrl+C",      keys::ctrl_c,    "\x03"},
        {"Ctrl+Break",  keys::ctrl_break, std::string(1, '\0')},
        {"Up",          keys::up,        std::string(1, '\0')},
        {"F1",          keys::f1,        std::string(1, '\0')},
        {"Alt+X",       keys::alt_x,     std::string(1, '\0')},
        {"PgUp",        keys::page_up,   std::string(1, '\0')},
        {"Home",        keys::home,      std::string(1, '\0')},
        {"Del",         keys::del,       std::string(1, '\0')},
        {"grey Left",   keys::grey_left, std::string(1, '\0')},
        {"Alt+128",     0x0080,          "\x80"},
        {"Alt+254",     0x00FE,          "\xFE"},
        {"Alt+255",     0x00FF,          "\xFF"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key, then "z": the second read must see "z", not a scan code.
        Direct d(typed({{c.keystroke, 0x2C7A}}));
        EXPECT_EQ(d.read(1), c.bytes);
        EXPECT_EQ(d.read(1), "z");
        EXPECT_EQ(d.pc.beeps(), 0);
    }
}

TEST(ReadChars, DroppedKeysAreNotReturned) {
    for (uint16_t keystroke : {uint16_t(0x00FD), keys::ctrl_up, keys::alt_escape}) {
        SCOPED_TRACE(keystroke);
        Direct d(typed({{keystroke}, {0x2C7A}}));
        EXPECT_EQ(d.read(1), "z");
    }
}

TEST(ReadChars, TakesTypedAheadKeysInOrder) {
    Direct d(typed({keys::text("abc"), keys::text("de")}));
    EXPECT_EQ(d.read(4), "abcd");
    EXPECT_EQ(d.read(0), "");
    EXPECT_EQ(d.read(1), "e");
}

TEST(ReadChars, RefusesOtherSourcesAndNegativeCounts) {
    struct Case {
        const char* name;
        int16_t count;
        int16_t source;
        uint16_t failure;  // 0: the console is read
    };
    // clang-format off
    const Case cases[] = {
        {"7FFFh", 1, console, 0},
        {"0", 1, 0, 0},
        {"FFh", 1, 0x00FF, 0},
        {"-1", 1, -1, 0},
        {"file 1", 1, 1, 52},
        {"100h", 1, 0x0100, 52},
        {"count -1", -1, console, 5},
        {"source before count", -1, 1, 52},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Direct d(typed({keys::text("y")}));
        try {
            EXPECT_EQ(d.read(c.count, c.source), "y");
            EXPECT_EQ(c.failure, 0);
        } catch (const ProgramEnded&) {
            EXPECT_EQ(d.rt.failure.code, c.failure);
        }
    }
}

TEST(ReadChars, RedirectedStandardInputGivesItsBytes) {
    emulated::Config config;
    config.standard_input = emulated::Device::file(std::string("y\0\xE0", 3));
    Direct d(config);
    d.rt.stdin_redirected = true;
    EXPECT_EQ(d.read(2), std::string("y\0", 2));
    EXPECT_EQ(d.read(1), "\xE0");
    try {
        d.read(1);
        ADD_FAILURE() << "the end of input must end the program";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.ending.status, 0);
    }
}

}  // namespace
}  // namespace corvane
