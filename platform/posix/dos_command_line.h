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

// A blank, then the arguments joined by blanks, as DOS stores a typed command
// line; no arguments give the empty tail. A line DOS could not carry (too long,
// or holding a carriage return, which would end it early) is refused rather
// than cut.
CommandTail dos_command_tail(int argc, const char* const* argv);

struct Environment {
    std::vector<std::string> entries;  // NAME=value, in the host's order
    std::vector<std::string> skipped;  // entries left out because the block was full
};

// The host's entries as they are, in order, as many as fit into one block.
Environment dos_environment(const char* const* host_environment);

}  // namespace corvane::posix
