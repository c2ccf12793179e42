// set_foreground with its optional background and border: the ranges, the
// attribute in force and the border colour.
#include "console/colours.h"

#include "console/video.h"

namespace corvane {
namespace {

// Bits 0-3 the foreground, bits 4-6 the background, bit 7 blinking; bit 3 of
// the background does not reach the attribute.
uint8_t attribute_of(uint8_t foreground, uint8_t background) {
    return uint8_t((foreground & 0x0F) | ((background & 0x07) << 4) |
                   (foreground >= 16 ? 0x80 : 0));
}

bool out_of_range(int16_t value, int16_t highest) { return value >= 0 && value > highest; }

}  // namespace

void set_colours(Runtime& rt, int16_t foreground, int16_t background, int16_t border) {
    ensure_in_use(rt);
    Console& con = rt.console;
    if (foreground < 0 && background < 0 && border < 0)
        raise_error(rt, ErrorNumber::illegal_function_call);
    if (out_of_range(foreground, 31) || out_of_range(background, 15) || out_of_range(border, 15))
        raise_error(rt, ErrorNumber::illegal_function_call);

    uint8_t new_foreground = foreground >= 0 ? uint8_t(foreground) : con.foreground;
    uint8_t new_background = background >= 0 ? uint8_t(background) : con.background;
    const uint8_t new_border = border >= 0 ? uint8_t(border) : con.border;
    // The EGA's monochrome mode shows only black on light grey as a reverse
    // background; every other background becomes black.
    if (con.adapter == Adapter::ega && con.mode == mode_monochrome &&
        !(new_foreground % 8 == 0 && new_background % 8 == 7))
        new_background = 0;

    con.foreground = new_foreground;
    con.background = new_background;
    con.border = new_border;
    con.attribute = attribute_of(new_foreground, new_background);

    const bool border_in_palette =
        con.adapter == Adapter::vga ||
        (con.adapter == Adapter::ega && con.display == Display::enhanced_colour);
    // INT 10h function 0Bh: set border colour, bit 4 the intensity.
    if (!border_in_palette)
        rt.pc.set_border(uint8_t(new_border | (new_background >= 8 ? 0x10 : 0)));
}

}  // namespace corvane
