#include "platform/posix/sgr.h"

#include "platform/posix/csi_bytes.h"

namespace corvane::posix {

namespace {

constexpr int unknown = TerminalModel::unknown;

// The PC's colours 0 to 7 (black, blue, green, cyan, red, magenta, brown,
// light grey) as ANSI colour numbers (black, red, green, yellow, blue,
// magenta, cyan, white).
constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette, 0xRRGGBB.
constexpr uint32_t vga_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void append_colour(std::string& out, int colour, bool background, const TerminalStyle& style) {
    if (style.colours == Colours::truecolor) {
        const uint32_t rgb = vga_palette[colour];
        out += background ? "48;2;" : "38;2;";
        append_number(out, int(rgb >> 16));
        out += ';';
        append_number(out, int((rgb >> 8) & 0xFF));
        out += ';';
        append_number(out, int(rgb & 0xFF));
        return;
    }
    const int ansi = ansi_of_pc[colour & 7];
    if (background)
        append_number(out, 40 + ansi);
    else
        append_number(out, (colour & 8) ? 90 + ansi : 30 + ansi);
}

int background_of(int attribute) { return (attribute >> 4) & 0x07; }

bool bold_is_bright(const TerminalStyle& style) {
    return style.bright_is_bold && style.colours == Colours::ansi16;
}

// Some terminals (mlterm) ignore an SGR of more than this many parameters.
constexpr int most_parameters = 10;

// The SGR parameters that take the pen from old (unknown: -1) to attribute,
// naming only what changes; background_at is where the background's
// parameters begin in out (or -1), where a sequence too long is cut in two.
void SGR_change(int old, int attribute, const TerminalStyle& style, std::string& out,
                int& background_at) {
    const int foreground = attribute & 0x0F;
    const int background = background_of(attribute);
    const bool blink = (attribute & 0x80) != 0;
    bool first = true;
    const auto separate = [&] {
        if (!first) out += ';';
        first = false;
    };
    background_at = -1;
    if (old == unknown) first = false;  // after the reset's empty parameter
    if (bold_is_bright(style)) {
        const bool bright = (foreground & 0x08) != 0;
        if (old == unknown ? bright : ((old & 0x08) != 0) != bright) {
            separate();
            out += bright ? "1" : "22";  // SGR 1: bold, SGR 22: normal intensity
        }
        if (old == unknown || (old & 0x07) != (foreground & 0x07)) {
            separate();
            append_number(out, 30 + ansi_of_pc[foreground & 0x07]);
        }
    } else if (old == unknown || (old & 0x0F) != foreground) {
        separate();
        append_colour(out, foreground, false, style);
    }
    if (old == unknown || background_of(old) != background) {
        separate();
        background_at = int(out.size());
        append_colour(out, background, true, style);
    }
    if (blink && (old == unknown || (old & 0x80) == 0)) {
        separate();
        out += '5';  // SGR 5: blink
    } else if (!blink && old != unknown && (old & 0x80) != 0) {
        separate();
        out += "25";  // SGR 25: not blinking
    }
}

// The parameters as one SGR, or as two where there are too many for one
// (a 24-bit foreground and background): the second from the background on.
void sgr_bytes(const std::string& parameters, int background_at, std::string& out) {
    int count = 1;
    for (const char c : parameters) count += c == ';';
    out += "\x1B[";
    if (count > most_parameters && background_at > 0) {
        out.append(parameters, 0, std::size_t(background_at - 1));  // without its ';'
        out += "m\x1B[";
        out.append(parameters, std::size_t(background_at), std::string::npos);
    } else {
        out += parameters;
    }
    out += 'm';
}

}  // namespace

// A reset is an empty first parameter (SGR 0).
void SGR(TerminalModel& model, int attribute, const TerminalStyle& style, std::string& out) {
    if (style.colours == Colours::none || model.pen == attribute) return;
    std::string reset;
    std::string change;
    int background_at = -1;
    SGR_change(unknown, attribute, style, reset, background_at);
    sgr_bytes(reset, background_at, change);
    if (model.pen != unknown) {
        std::string parameters;
        SGR_change(model.pen, attribute, style, parameters, background_at);
        std::string changes;
        sgr_bytes(parameters, background_at, changes);
        if (changes.size() <= change.size()) change.swap(changes);
    }
    out += change;
    model.pen = attribute;
}

bool erases_in(int attribute, const TerminalStyle& style) {
    return !style.bright_is_bold || style.colours == Colours::none || (attribute & 0x08) == 0;
}

}  // namespace corvane::posix
