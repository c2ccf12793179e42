// The one scanner of control sequences, which the key decoder and the
// reading of the terminal's answers share.
#include "platform/posix/control_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::posix {
namespace {

using Ending = SequenceScan::Ending;

TEST(ControlSequence, EndsAtItsFinalByteOrSaysWhyNot) {
    const SequenceRules keys{32, true};
    struct Case {
        std::string text;
        SequenceRules rules;
        Ending ending;
        std::size_t end;
    } cases[] = {
        {"\x1B[A", {}, Ending::complete, 3},
        {"\x1B[1;5A", {}, Ending::complete, 6},
        {"\x1B[?1u\x1B[6n", {}, Ending::complete, 5},  // the first of two
        {"\x1B[12;40R", {}, Ending::complete, 8},
        {"\x1BO5P", {}, Ending::complete, 4},
        {"\x1B[1;5", {}, Ending::cut_off, 5},
        {"\x1B[", {}, Ending::cut_off, 2},
        {"\x1B[1\x1B[A", {}, Ending::broken, 3},  // a new ESC breaks it off
        {"\x1B[3\x7F", {}, Ending::broken, 3},
        // rxvt's Shift+Delete ends at its '$' only where the keys say so.
        {"\x1B[3$", keys, Ending::complete, 4},
        {"\x1B[3$", {}, Ending::cut_off, 4},
        {"\x1B[3$y", {}, Ending::complete, 5},
        {"\x1B[$", keys, Ending::cut_off, 3},  // no parameter before it
        // Longer than any key: 32 bytes without a final byte.
        {"\x1B[" + std::string(29, '1') + "A", keys, Ending::complete, 32},
        {"\x1B[" + std::string(30, '1') + "A", keys, Ending::too_long, 32},
        {"\x1B[" + std::string(30, '1') + "A", {}, Ending::complete, 33},
    };
    for (const Case& c : cases) {
        const SequenceScan scan = scan_control_sequence(c.text, 0, c.rules);
        EXPECT_EQ(scan.ending, c.ending) << testing::PrintToString(c.text);
        EXPECT_EQ(scan.end, c.end) << testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace corvane::posix
