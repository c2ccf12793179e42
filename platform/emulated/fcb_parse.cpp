// INT 21h function 29h: parse a file name into an FCB, as DOS does it.
//
// Options: bit 0 skips one separator (after any blanks) before the name;
// bits 1, 2 and 3 leave the drive, the name and the extension of the FCB as
// they were when the text has none. The result (AL) is 0, 1 when the name or
// extension holds wildcards, FFh when the drive letter names no drive; the
// text moves behind what was parsed.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {

bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

bool is_separator(uint8_t c) {
    switch (c) {
        case ':':
        case '.':
        case ';':
        case ',':
        case '=':
        case '+':
            return true;
        default:
            return is_blank(c);
    }
}

// What ends a name or an extension.
bool is_terminator(uint8_t c) {
    switch (c) {
        case '/':
        case '"':
        case '[':
        case ']':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return c < 0x20 || is_separator(c);
    }
}

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 0x20) : c; }

// Fills one field (the name or the extension) from text; '*' fills the rest
// with '?'. Characters beyond the field's width are passed over. Returns true
// when the field holds a wildcard.
bool parse_field(const uint8_t*& text, uint8_t* field, int width) {
    bool wild = false;
    int filled = 0;
    for (;;) {
        const uint8_t c = upper(*text);
        if (is_terminator(c)) break;
        ++text;
        if (filled == width) continue;
        if (c == '*') {
            while (filled < width) field[filled++] = '?';
            wild = true;
            continue;
        }
        field[filled++] = c;
        if (c == '?') wild = true;
    }
    while (filled < width) field[filled++] = ' ';
    return wild;
}

}  // namespace

uint8_t EmulatedPc::parse_file_name(uint8_t options, const uint8_t*& text, uint8_t* fcb) {
    uint8_t result = 0;
    if ((options & 0x02) == 0) fcb[0] = 0;
    if ((options & 0x04) == 0)
        for (int i = 1; i <= 8; ++i) fcb[i] = ' ';
    if ((options & 0x08) == 0)
        for (int i = 9; i <= 11; ++i) fcb[i] = ' ';
    for (int i = 12; i < 16; ++i) fcb[i] = 0;  // current block and record size

    while (is_blank(*text)) ++text;
    if ((options & 0x01) != 0 && is_separator(*text)) {
        ++text;
        while (is_blank(*text)) ++text;
    }

    // A drive: any character that does not end a name, followed by a colon.
    const uint8_t letter = upper(text[0]);
    if (!is_terminator(letter) && text[1] == ':') {
        const uint8_t drive = uint8_t(letter - '@');
        if (letter <= '@' || drive > state_->config.drives) result = 0xFF;
        fcb[0] = drive;
        text += 2;
    }

    // The name, when one is there; then the extension, when a dot follows.
    if (!is_terminator(upper(*text)) && parse_field(text, fcb + 1, 8) && result == 0) result = 1;
    if (*text == '.') {
        ++text;
        if (parse_field(text, fcb + 9, 3) && result == 0) result = 1;
    }
    return result;
}

}  // namespace corvane::emulated
