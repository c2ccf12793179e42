// The video BIOS services, INT 10h.
#include "platform/dos/bios_call.h"
#include "platform/dos/dos_call.h"
#include "platform/dos/dos_pc.h"

namespace corvane::dos {

namespace {

constexpr Registers& r = call_registers;

// One copy of the call for every function keeps the program small.
[[gnu::noinline]] void video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    bios_call<0x10>(r);
}

}  // namespace

// INT 10h function 00h: set video mode
void DosPc::set_video_mode(uint8_t mode) { video(word(0x00, mode)); }

// INT 10h function 01h: set cursor shape
void DosPc::set_cursor_shape(uint16_t shape) { video(0x0100, 0, shape); }

// INT 10h function 02h: set cursor position
void DosPc::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
    video(0x0200, word(page, 0), 0, word(row, column));
}

// INT 10h function 03h: read cursor position and shape
Pc::CursorState DosPc::read_cursor(uint8_t page) {
    video(0x0300, word(page, 0));
    return CursorState{high(r.dx), low(r.dx), r.cx};
}

// INT 10h function 05h: select active display page
void DosPc::select_page(uint8_t page) { video(word(0x05, page)); }

// INT 10h function 06h: scroll window up
void DosPc::scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                      uint8_t right) {
    video(word(0x06, lines), word(attribute, 0), word(top, left), word(bottom, right));
}

// INT 10h function 09h: write character and attribute at cursor
void DosPc::write_char_attribute(uint8_t page, uint8_t character, uint8_t attribute,
                                 uint16_t count) {
    video(word(0x09, character), word(page, attribute), count);
}

// INT 10h function 0Bh: set border colour (BH = 0)
void DosPc::set_border(uint8_t bl) { video(0x0B00, bl); }

// INT 10h function 0Fh: get current video mode
Pc::VideoMode DosPc::get_video_mode() {
    video(0x0F00);
    return VideoMode{low(r.ax), high(r.ax), high(r.bx)};
}

// INT 10h function 10h, subfunction 02h: set all palette registers (ES:DX)
void DosPc::set_all_palette(const uint8_t (&registers)[17]) {
    video(0x1002, 0, 0, offset_of(registers));
}

// INT 10h function 11h, subfunction 12h: load the 8x8 ROM font (BL = block 0)
void DosPc::load_8x8_font() { video(0x1112); }

// INT 10h function 11h, subfunction 30h: get font information (BH = 0)
uint8_t DosPc::font_rows_minus_one() {
    video(0x1130);
    return low(r.dx);
}

// INT 10h function 12h, BL = 10h: get EGA information
Pc::EgaInformation DosPc::ega_information() {
    video(0x1200, 0x0010);
    return EgaInformation{low(r.bx) != 0x10, high(r.bx), low(r.bx), low(r.cx)};
}

// INT 10h function 12h, BL = 30h: select vertical resolution
void DosPc::select_scan_lines(uint8_t al) { video(word(0x12, al), 0x0030); }

// INT 10h function 1Bh: functionality and state information (BX = 0, ES:DI)
bool DosPc::functionality_state() {
    uint8_t table[64];  // the BIOS fills it; only AL tells
    r.di = offset_of(table);
    video(0x1B00);
    return low(r.ax) == 0x1B;
}

// INT 10h function EFh: Hercules graphics query (DL preset to FFh)
Pc::HerculesAnswer DosPc::hercules_query() {
    video(0xEF00, 0, 0, 0x00FF);
    return HerculesAnswer{high(r.dx), low(r.dx)};
}

}  // namespace corvane::dos
