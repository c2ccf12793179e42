#include "platform/posix/dos_command_line.h"

namespace corvane::posix {

CommandTail dos_command_tail(int argc, const char* const* argv) {
    CommandTail tail;
    for (int i = 1; i < argc; ++i) {
        tail.text += ' ';
        tail.text += argv[i];
    }
    if (tail.text.find('\r') != std::string::npos) {
        tail.error = "an argument holds a carriage return, which ends a DOS command line";
        tail.text.clear();
    } else if (tail.text.size() > max_tail_characters) {
        tail.error = "the arguments make a DOS command line of " +
                     std::to_string(tail.text.size()) + " characters; DOS allows at most " +
                     std::to_string(max_tail_characters);
        tail.text.clear();
    }
    return tail;
}

Environment dos_environment(const char* const* host_environment) {
    Environment environment;
    std::size_t used_bytes = 1;  // the empty string that closes the block
    for (const char* const* entry = host_environment; entry && *entry; ++entry) {
        std::string text = *entry;
        if (used_bytes + text.size() + 1 > max_environment_bytes) {
            environment.skipped.push_back(std::move(text));
            continue;
        }
        used_bytes += text.size() + 1;
        environment.entries.push_back(std::move(text));
    }
    return environment;
}

}  // namespace corvane::posix
