// Text crossing between the host and the PC. The PC is a CP437 machine; in a
// UTF-8 locale the host's text is UTF-8, and every text is converted where it
// crosses. Nothing is changed silently: a text that cannot cross says why.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::posix {

struct Crossing {
    std::string text;  // the converted text; what could cross, when not ok
    bool ok = true;
    std::string problem;  // why not: "U+20AC", or "bytes that are not UTF-8"
};

// UTF-8 to CP437: every character that has a code gets it.
Crossing cp437_of_utf8(std::string_view utf8);

// CP437 to UTF-8: every code has its glyph; codes below 80h stay as they are.
std::string utf8_of_cp437(std::string_view cp437);

// UTF-8 arriving in pieces (reads of handle 0) made CP437: a character cut
// off at the end of a piece waits for the next one.
class Utf8Stream {
public:
    // Converts what has arrived; problem names what could not cross (the rest
    // crosses), empty when all did.
    std::string take(std::string_view bytes, std::string& problem);
    // The input has ended: a character cut off there cannot cross.
    bool cut_off() const { return !held_.empty(); }

private:
    std::string held_;
};

}  // namespace corvane::posix
