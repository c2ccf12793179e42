#include "platform/posix/glyph_bytes.h"

#include "platform/posix/cp437.h"

namespace corvane::posix {

void append_glyph(std::string& out, uint8_t code, const TerminalStyle& style) {
    if (style.utf8) {
        append_utf8(out, glyph_of(code));
    } else if (code == 0x00) {
        out += ' ';
    } else if (code < 0x20 || code == 0x7F) {
        out += '?';
    } else {
        out += char(code);
    }
}

}  // namespace corvane::posix
