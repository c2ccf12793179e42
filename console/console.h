// The console's state: the text screen as the program sees it (W columns, R
// rows, the text view of rows 1 to R - 1, the output position with its pending
// wrap, the colours in force, the hidden hardware cursor).
#pragma once

#include <cstdint>

namespace corvane {

enum class Adapter : uint8_t {
    mda,
    hercules,
    cga,
    ega,
    vga,
};

enum class Display : uint8_t {
    monochrome,
    colour,           // a CGA-class colour display
    enhanced_colour,  // an EGA enhanced colour display
};

inline constexpr uint16_t cursor_hidden = 0x2707;

struct Console {
    // Found at start-up, kept for the end of the program (a mode set to take
    // the screen over is kept, so the found mode is not).
    uint8_t found_page = 0;
    uint16_t found_shape = 0;

    Adapter adapter = Adapter::cga;
    Display display = Display::colour;
    uint8_t mode = 3;      // the BIOS mode in use
    uint8_t columns = 80;  // W
    uint8_t rows = 25;     // R
    uint8_t page = 0;      // display page in use
    uint16_t video_segment = 0xB800;
    uint16_t page_offset = 0;  // byte offset of the page in video memory
    bool set_mode_at_first_use = false;
    bool scroll_at_first_use = false;  // the cursor was found on row R
    bool in_use = false;               // the first use has been made

    // Output position, from 1 as the program counts; column W + 1 is the
    // pending wrap. The PC, the emulated PC's inspection and the host count
    // from 0: the console's video operations (video.cpp) and its reads of the
    // BIOS cursor (screen_setup.cpp, screen_end.cpp) are where the two meet.
    uint8_t row = 1;
    uint8_t column = 1;
    uint16_t redirected_column = 1;  // output column on a redirected standard output

    uint8_t foreground = 7;
    uint8_t background = 0;
    uint8_t border = 0;
    uint8_t attribute = 0x07;

    uint16_t normal_shape = 0x0707;
    uint16_t insert_shape = 0x0407;
    uint16_t shape_set = 0;    // the last shape set with function 01h
    bool shape_known = false;  // shape_set holds what the BIOS has now
    bool palette_set = false;  // the palette below was set at first use
    uint8_t palette[17] = {};  // the 16 registers and the border set at first use
};

}  // namespace corvane
