// The PC's character set: every glyph against an outside table, and UTF-8.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/posix/cp437.h"

namespace corvane::posix {
namespace {

// Each row is checked both ways, code to glyph and glyph back to code, so two high codes sharing a
// glyph would fail the reverse lookup.
TEST(Glyphs, HighCodesMatchPythonsCp437Codec) {
    // tests/data/cp437_high.txt was written by Python's cp437 codec.
    std::ifstream table(CORVANE_TEST_DATA "/cp437_high.txt");
    ASSERT_TRUE(table) << "no table";
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        unsigned code = 0, character = 0;
        std::istringstream(line) >> std::hex >> code >> character;
        EXPECT_EQ(uint32_t(glyph_of(uint8_t(code))), character) << line;
        EXPECT_EQ(code_of(char32_t(character)), int(code)) << line;
        ++rows;
    }
    // Codes 80h to FFh make 128 rows; without this count a table cut short would pass on fewer
    // comparisons.
    EXPECT_EQ(rows, 128);
}

TEST(Glyphs, ControlCodesShowTheAdaptersGlyphs) {
    // The IBM PC's glyphs for 00h-1Fh and 7Fh, as the Unicode standard maps them.
    const char32_t expected[33] = {
        U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660',
        U'\u2022', U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A',
        U'\u266B', U'\u263C', U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6',
        U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192', U'\u2190',
        U'\u221F', U'\u2194', U'\u25B2', U'\u25BC', U'\u2302',
    };
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(glyph_of(uint8_t(code)), expected[code]) << code;
    // Slot 32 holds the glyph for 7Fh, not for 20h, which the next loop expects to be a plain
    // space.
    EXPECT_EQ(glyph_of(0x7F), expected[32]);
    for (int code = 0x20; code < 0x7F; ++code) EXPECT_EQ(glyph_of(uint8_t(code)), char32_t(code));
    EXPECT_EQ(code_of(U'\u263A'), 0x01);
    EXPECT_EQ(code_of(U'\u20AC'), -1);  // the euro sign: no code
    EXPECT_EQ(code_of(U'A'), 'A');
}

TEST(Glyphs, Utf8RoundTripsAndRefusesWhatIsNotUtf8) {
    // The glyphs need one to three bytes: 'A' takes one, U+00B6 two and U+263A three. The position
    // must end at the text's size, so the whole sequence is consumed.
    for (int code = 0; code < 256; ++code) {
        std::string text;
        append_utf8(text, glyph_of(uint8_t(code)));
        std::size_t position = 0;
        EXPECT_EQ(next_utf8(text, position), int32_t(glyph_of(uint8_t(code)))) << code;
        EXPECT_EQ(position, text.size());
    }
    // In order: a lone continuation byte, a lead byte with nothing after it, an overlong '/', the
    // surrogate U+D800, a value above U+10FFFF, and a three-byte sequence missing its last byte.
    for (const char* bad :
         {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xE2\x82"}) {
        std::size_t position = 0;
        EXPECT_EQ(next_utf8(bad, position), -1) << testing::PrintToString(std::string(bad));
        // A refusal moves on by exactly one byte, even for the four-byte case, so a caller that
        // loops makes progress and tries again at the next byte.
        EXPECT_EQ(position, 1u);
    }
}

}  // namespace
}  // namespace corvane::posix
