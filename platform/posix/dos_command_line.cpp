#include "platform/posix/dos_command_line.h"

#include "platform/posix/text_encoding.h"

namespace corvane::posix {

CommandTail dos_command_tail(int argc, const char* const* argv, bool utf8, int first) {
    CommandTail tail;
    for (int i = first; i < argc; ++i) {
        tail.text += ' ';
        if (!utf8) {
            tail.text += argv[i];
            continue;
        }
        const Crossing argument = cp437_of_utf8(argv[i]);
        if (!argument.ok) {
            tail.error = "argument " + std::to_string(i) + " holds " + argument.problem +
                         ", which the PC's character set (code page 437) lacks";
            tail.text.clear();
            return tail;
        }
        tail.text += argument.text;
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

Environment dos_environment(const char* const* host_environment, bool utf8) {
    Environment environment;
    std::size_t used_bytes = 1;  // the empty string that closes the block
    for (const char* const* entry = host_environment; entry && *entry; ++entry) {
        std::string text = *entry;
        if (utf8) {
            Crossing converted = cp437_of_utf8(text);
            if (!converted.ok) {
                environment.unconvertible.push_back(text.substr(0, text.find('=')) + ": " +
                                                    converted.problem);
                continue;
            }
            text = std::move(converted.text);
        }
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
