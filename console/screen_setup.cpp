// Finding the screen at start-up and taking it over at the first use: which
// adapter and display are there, which text mode and how many rows to use, and
// the standard palettes.
#include "console/screen_setup.h"

#include "console/cursor.h"
#include "console/video.h"
#include "system/memory_map.h"

namespace corvane {
namespace {

constexpr uint16_t hercules_config_port = 0x3BF;

constexpr uint8_t mode_monochrome_graphics = 0x0F;

// The 16 palette registers and the border (0), by the display attached.
constexpr uint8_t palette_enhanced[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                          0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
constexpr uint8_t palette_colour[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                                        0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
constexpr uint8_t palette_monochrome[17] = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10,
                                            0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00};

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == mode_monochrome; }

bool is_ega_class(Adapter adapter) { return adapter == Adapter::ega || adapter == Adapter::vga; }

// Bits 4 and 5 of the equipment byte: 11b is the monochrome adapter's mode.
bool equipment_monochrome(Pc& pc) {
    return ((pc.peek(bios_data::segment, bios_data::equipment) >> 4) & 3) == 3;
}

// EGA switch settings 3 and 9 are an enhanced colour display in its 350-line
// mode; 2 and 8 drive it like a CGA-class display.
bool switches_enhanced(uint8_t switches) {
    const uint8_t setting = switches & 0x0F;
    return setting == 0x03 || setting == 0x09;
}

void find_adapter(Runtime& rt) {
    Console& con = rt.console;
    Pc& pc = rt.pc;
    // INT 10h function 1Bh: only a VGA answers.
    if (pc.functionality_state()) {
        con.adapter = Adapter::vga;
        con.display = equipment_monochrome(pc) ? Display::monochrome : Display::enhanced_colour;
        return;
    }
    // INT 10h function 12h, BL = 10h: EGA information.
    const Pc::EgaInformation ega = pc.ega_information();
    if (ega.present) {
        con.adapter = Adapter::ega;
        if (ega.mono != 0)
            con.display = Display::monochrome;
        else if (switches_enhanced(pc.peek(bios_data::segment, bios_data::display_switches)))
            con.display = Display::enhanced_colour;
        else
            con.display = Display::colour;
        return;
    }
    const bool monochrome = equipment_monochrome(pc);
    con.display = monochrome ? Display::monochrome : Display::colour;
    con.adapter = monochrome ? Adapter::mda : Adapter::cga;
    // INT 10h function EFh: a Hercules adapter answers with DL other than FFh.
    const Pc::HerculesAnswer hercules = pc.hercules_query();
    if (hercules.dl != 0xFF) {
        con.adapter = Adapter::hercules;
        if (!(monochrome && hercules.dh != 0)) pc.out(hercules_config_port, 0x01);
    }
}

uint8_t supported_rows(Adapter adapter, uint8_t rows) {
    if (rows == 43 && is_ega_class(adapter)) return 43;
    if (rows == 50 && adapter == Adapter::vga) return 50;
    return 25;
}

uint8_t chosen_mode(const Console& con, uint8_t found_mode, uint8_t found_columns) {
    if (con.display == Display::monochrome || found_mode == mode_monochrome ||
        found_mode == mode_monochrome_graphics)
        return mode_monochrome;
    const bool colour = found_mode == 1 || found_mode == 3 || found_mode == 4;
    if (found_columns == 40) return colour ? 1 : 0;
    return colour ? 3 : 2;
}

// Text memory for the pages: 4 KB on the monochrome adapters, 16 KB on a CGA,
// a 32 KB window on EGA and VGA; at most 8 pages.
uint8_t page_count(Runtime& rt) {
    const Console& con = rt.console;
    uint32_t memory = 0x8000;
    if (con.adapter == Adapter::mda || con.adapter == Adapter::hercules) memory = 0x1000;
    if (con.adapter == Adapter::cga) memory = 0x4000;
    const uint16_t page_bytes = rt.pc.peek16(bios_data::segment, bios_data::regen_length);
    if (page_bytes == 0) return 1;
    const uint32_t pages = memory / page_bytes;
    return uint8_t(pages == 0 ? 1 : (pages > 8 ? 8 : pages));
}

const uint8_t* standard_palette(Display display) {
    switch (display) {
        case Display::monochrome:
            return palette_monochrome;
        case Display::colour:
            return palette_colour;
        case Display::enhanced_colour:
            return palette_enhanced;
    }
    return palette_enhanced;
}

// The chosen mode, with the scan lines and the 8x8 font for 43 or 50 rows,
// then the page found at start-up where the mode has it.
void set_mode(Runtime& rt) {
    Console& con = rt.console;
    Pc& pc = rt.pc;
    if (con.rows != 25) pc.select_scan_lines(con.rows == 43 ? 1 : 2);  // 350 or 400 lines
    pc.set_video_mode(con.mode);                                       // INT 10h function 00h
    if (con.rows != 25) pc.load_8x8_font();
    con.page = con.found_page < page_count(rt) ? con.found_page : 0;
    pc.select_page(con.page);  // INT 10h function 05h
}

}  // namespace

void record_screen(Runtime& rt) {
    Console& con = rt.console;
    Pc& pc = rt.pc;
    // INT 10h function 0Fh: mode, columns and page. Bit 7 of the mode is the
    // "not cleared" flag of a mode set.
    const Pc::VideoMode found = pc.get_video_mode();
    const uint8_t found_mode = found.mode & 0x7F;
    con.found_page = found.page;
    find_adapter(rt);
    // INT 10h function 11h, AL = 30h: DL is the last row's number.
    const uint8_t found_rows =
        is_ega_class(con.adapter) ? uint8_t(pc.font_rows_minus_one() + 1) : 25;

    con.rows = supported_rows(con.adapter, found_rows);
    const uint8_t mode = chosen_mode(con, found_mode, found.columns);
    con.columns = mode <= 1 ? 40 : 80;
    const bool take_as_found =
        is_text_mode(found_mode) && found.columns == con.columns && found_rows == con.rows;
    con.set_mode_at_first_use = !take_as_found;
    con.mode = take_as_found ? found_mode : mode;
    con.video_segment = con.mode == mode_monochrome ? 0xB000 : 0xB800;
    con.page = found.page;
    pc.select_page(found.page);  // INT 10h function 05h

    // INT 10h function 03h: the cursor, kept for the end, and where output begins.
    const Pc::CursorState cursor = pc.read_cursor(found.page);
    con.found_shape = cursor.shape;
    con.row = 1;
    con.column = 1;
    con.scroll_at_first_use = false;
    if (take_as_found) {
        con.row = uint8_t(cursor.row + 1);
        con.column = uint8_t(cursor.column < con.columns ? cursor.column + 1 : con.columns);
        if (con.row >= con.rows) {
            con.row = uint8_t(con.rows - 1);
            con.scroll_at_first_use = true;
        }
    }

    const bool monochrome_25 = con.mode == mode_monochrome && con.rows == 25;
    con.normal_shape = monochrome_25 ? 0x0C0C : 0x0707;
    con.insert_shape = monochrome_25 ? 0x040C : 0x0407;
    con.in_use = false;
}

// Before the first command only: every hand-off shows the cursor, which
// takes the screen over if nothing has yet.
CORVANE_BEFORE_COMMAND void take_over_screen(Runtime& rt) {
    Console& con = rt.console;
    if (con.in_use) return;
    con.in_use = true;
    if (con.set_mode_at_first_use) set_mode(rt);
    con.page_offset = rt.pc.peek16(bios_data::segment, bios_data::page_start);
    if (con.scroll_at_first_use) scroll_text_view(rt, 1);
    if (is_ega_class(con.adapter)) {
        const uint8_t* standard = standard_palette(con.display);
        for (int i = 0; i < 16; ++i) con.palette[i] = standard[i];
        con.palette[16] = con.border;
        rt.pc.set_all_palette(con.palette);  // INT 10h function 10h, AL = 02h
        con.palette_set = true;
    }
    // The cursor stays hidden during all output. A mode set gave the cursor
    // the BIOS's shape, so the hidden one is set whatever was set before.
    con.shape_known = false;
    set_cursor_shape(rt, cursor_hidden);
    move_hardware_cursor(rt);
}

}  // namespace corvane
