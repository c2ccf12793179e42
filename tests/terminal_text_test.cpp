// Text crossing between a UTF-8 host and the CP437 PC: arguments, the
// environment, redirected handles and the command handed over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/dos_command_line.h"
#include "platform/posix/host_handles.h"
#include "platform/posix/text_encoding.h"

namespace corvane::posix {
namespace {

// Converting keeps going past what cannot cross: the bad character is dropped, the rest stays in
// the text, and the problem names what was lost, so text and problem are checked together for each
// case.
TEST(TextEncoding, Utf8BecomesCp437WhereTheSetHasTheCharacter) {
    struct Case {
        std::string utf8;
        std::string cp437;
        std::string problem;  // empty: all of it crossed
    };
    // In the first case C3 A9 is U+00E9, which CP437 holds at 0x82. A tab stays a control byte,
    // while U+263A becomes 0x01, a code that is also a control.
    const Case cases[] = {
        {"-file caf\xC3\xA9.wad", "-file caf\x82.wad", ""},
        {"\xE2\x96\x91\xE2\x95\x94\xCE\xB1\xC2\xA0", "\xB0\xC9\xE0\xFF", ""},
        {"tab\tand \xE2\x98\xBA", "tab\tand \x01", ""},
        {"5 \xE2\x82\xAC", "5 ", "U+20AC"},
        {"\xF0\x9F\x98\x80!", "!", "U+1F600"},
        {"caf\xE9", "caf", "bytes that are not UTF-8"},  // Latin-1, not UTF-8
    };
    for (const Case& c : cases) {
        const Crossing crossing = cp437_of_utf8(c.utf8);
        EXPECT_EQ(crossing.text, c.cp437) << c.utf8;
        EXPECT_EQ(crossing.ok, c.problem.empty()) << c.utf8;
        EXPECT_EQ(crossing.problem, c.problem) << c.utf8;
    }
    // On the way back CR and LF stay line ends and do not become the CP437 glyphs of those codes.
    EXPECT_EQ(utf8_of_cp437("-FILE CAF\x82.WAD\r\n"), "-FILE CAF\xC3\xA9.WAD\r\n");
    EXPECT_EQ(utf8_of_cp437("\xB0\xFF"), "\xE2\x96\x91\xC2\xA0");
}

TEST(TextEncoding, AStreamWaitsForACharacterCutBetweenReads) {
    Utf8Stream stream;
    std::string problem;
    // C3 opens a two-byte character, so it is held back and not reported as a problem.
    EXPECT_EQ(stream.take("caf\xC3", problem), "caf");
    EXPECT_TRUE(stream.cut_off());
    // A9 completes the held C3 to 0x82; E2 96 then waits in its turn for the 91 of the next piece.
    EXPECT_EQ(stream.take("\xA9\xE2\x96", problem), "\x82");
    EXPECT_EQ(stream.take("\x91 \xE2\x82\xAC!", problem), "\xB0 !");
    EXPECT_EQ(problem, "U+20AC");
    EXPECT_FALSE(stream.cut_off());
}

TEST(TextEncoding, ArgumentsAndEnvironmentThatCannotCrossAreRefusedOrLeftOut) {
    const char* const argv[] = {"corvane", "-file", "caf\xC3\xA9.wad"};
    const CommandTail tail = dos_command_tail(3, argv, true);
    EXPECT_EQ(tail.text, " -file caf\x82.wad");
    EXPECT_EQ(tail.error, "");
    // Without UTF-8 the bytes pass unchanged, so C3 A9 stays two bytes.
    EXPECT_EQ(dos_command_tail(3, argv, false).text, " -file caf\xC3\xA9.wad");  // the C locale

    const char* const euro[] = {"corvane", "-cost", "5\xE2\x82\xAC"};
    const CommandTail refused = dos_command_tail(3, euro, true);
    EXPECT_EQ(refused.text, "");
    // Arguments count from the program's name as 0, so the euro sign is in argument 2. One bad
    // argument empties the whole tail.
    EXPECT_NE(refused.error.find("argument 2 holds U+20AC"), std::string::npos) << refused.error;

    const char* const environment[] = {"PATH=/bin", "MOOD=\xF0\x9F\x98\x80", "WHERE=caf\xC3\xA9",
                                       nullptr};
    // Unlike an argument, a variable that cannot cross is left out alone and the others are kept.
    const Environment converted = dos_environment(environment, true);
    EXPECT_EQ(converted.entries, (std::vector<std::string>{"PATH=/bin", "WHERE=caf\x82"}));
    EXPECT_EQ(converted.unconvertible, (std::vector<std::string>{"MOOD: U+1F600"}));
}

TEST(TextEncoding, RedirectedHandlesCarryUtf8) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    emulated::Device output = host_device(pipe_ends[1], true);
    const uint8_t shown[] = {'C', 'A', 'F', 0x82, '\r', '\n'};
    // The count returned is of the PC's bytes, 6, though 7 reach the pipe because 0x82 grows to C3
    // A9.
    EXPECT_EQ(output.host_write(shown, 6), 6);
    char bytes[16] = {};
    ASSERT_EQ(::read(pipe_ends[0], bytes, sizeof bytes), 7);
    EXPECT_EQ(std::string(bytes, 7), "CAF\xC3\xA9\r\n");

    // Typed in two pieces, the second character cut between them.
    emulated::Device input = host_device(pipe_ends[0], true);
    ASSERT_EQ(::write(pipe_ends[1], "y\xC3", 2), 2);
    uint8_t read_back[16] = {};
    // Two bytes are waiting but only y is whole; C3 stays with the device until the next read.
    EXPECT_EQ(input.host_read(read_back, sizeof read_back), 1);
    EXPECT_EQ(read_back[0], 'y');
    ASSERT_EQ(::write(pipe_ends[1], "\xA9\r", 2), 2);
    ::close(pipe_ends[1]);
    EXPECT_EQ(input.host_read(read_back, sizeof read_back), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read_back), 2), "\x82\r");
    // The writing end is closed by now, so the empty pipe reads as end of file; left open, it
    // would block this read.
    EXPECT_EQ(input.host_read(read_back, sizeof read_back), 0);
    ::close(pipe_ends[0]);
}

}  // namespace
}  // namespace corvane::posix
