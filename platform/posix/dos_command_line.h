// What DOS would hand Corvane when it is started from a host shell: the
// command tail built from the arguments, and the environment block built from
// the host's environment.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::posix {

// DOS keeps the tail in PSP 81h to FFh, ended by 0Dh: at most 126 characters,
// the blank behind the program's name included.
inline constexpr std::size_t max_tail_characters = 126;
// A DOS environment block is at most 32 KB, its closing empty string included.
inline constexpr std::size_t max_environment_bytes = 32768;

struct CommandTail {
    std::string text;   // the bytes for PSP 81h, without the closing 0Dh
    std::string error;  // why the arguments cannot be passed; empty when they can
};

// A blank, then the arguments from argv[first] on joined by blanks, as DOS
// stores a typed command line; no arguments give the empty tail. A line DOS
// could not carry (too long, or holding a carriage return, which would end it
// early) is refused rather than cut. With utf8 (a UTF-8 locale) the arguments
// are converted to the PC's character set, and one holding a character that
// the set lacks is refused too.
CommandTail dos_command_tail(int argc, const char* const* argv, bool utf8 = false, int first = 1);

struct Environment {
    std::vector<std::string> entries;  // NAME=value, in the host's order
    std::vector<std::string> skipped;  // entries left out because the block was full
    // Entries left out because they hold a character the PC's set lacks, each
    // as "NAME: why".
    std::vector<std::string> unconvertible;
};

// The host's entries as they are (with utf8, converted to the PC's character
// set), in order, as many as fit into one block.
Environment dos_environment(const char* const* host_environment, bool utf8 = false);

}  // namespace corvane::posix
