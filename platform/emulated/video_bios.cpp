// The video BIOS, INT 10h: text modes 0-3 and 7 with their display pages,
// 43 and 50 rows through the 8x8 font, the graphics modes as a mode number
// only, the cursor, scrolling, and the adapter queries. The BIOS data area
// holds the state, as on a real PC.
#include <algorithm>
#include <cstring>

#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

// Which modes an adapter's BIOS accepts.
bool supported(AdapterKind adapter, uint8_t mode) {
    switch (adapter) {
        case AdapterKind::mda:
        case AdapterKind::hercules:
            return mode == 7;
        case AdapterKind::cga:
            return mode <= 6;
        case AdapterKind::ega_colour:
        case AdapterKind::ega_enhanced:
            return mode <= 6 || mode == 0x0D || mode == 0x0E || mode == 0x10;
        case AdapterKind::ega_monochrome:
            return mode == 7 || mode == 0x0F;
        case AdapterKind::vga:
            return mode <= 7 || (mode >= 0x0D && mode <= 0x13);
    }
    return false;
}

uint8_t mode_columns(uint8_t mode) {
    switch (mode) {
        case 0x00:
        case 0x01:
        case 0x04:
        case 0x05:
        case 0x0D:
        case 0x13:
            return 40;
        default:
            return 80;
    }
}

// Text rows the BIOS counts in a graphics mode.
uint8_t graphics_rows(uint8_t mode) { return mode == 0x11 || mode == 0x12 ? 30 : 25; }

// The BIOS's regen length of a graphics mode.
uint16_t graphics_page_size(uint8_t mode) {
    switch (mode) {
        case 0x0D:
            return 0x2000;
        case 0x0E:
            return 0x4000;
        case 0x0F:
        case 0x10:
            return 0x8000;
        case 0x11:
        case 0x12:
            return 0xA000;
        case 0x13:
            return 0xFA00;
        default:
            return 0x4000;
    }
}

uint16_t text_page_size(uint8_t rows, uint8_t columns) {
    return uint16_t((rows * columns * 2 + 0xFF) & ~0xFF);
}

}  // namespace

bool EmulatedPc::State::ega_class() const {
    return config.adapter == AdapterKind::ega_colour ||
           config.adapter == AdapterKind::ega_monochrome ||
           config.adapter == AdapterKind::ega_enhanced || config.adapter == AdapterKind::vga;
}

bool EmulatedPc::State::monochrome_mode() const {
    const uint8_t m = ram[0x400 + bda::video_mode];
    return m == 7 || m == 0x0F;
}

bool EmulatedPc::State::text_mode() const { return is_text_mode(ram[0x400 + bda::video_mode]); }

uint32_t EmulatedPc::State::video_bytes() const {
    switch (config.adapter) {
        case AdapterKind::mda:
        case AdapterKind::hercules:
            return 0x1000;
        case AdapterKind::cga:
            return 0x4000;
        default:
            return 0x8000;
    }
}

uint8_t EmulatedPc::State::page_count() {
    if (!text_mode()) {
        switch (mode()) {
            case 0x0D:
                return 8;
            case 0x0E:
                return 4;
            case 0x0F:
            case 0x10:
                return 2;
            default:
                return 1;
        }
    }
    const uint32_t pages = video_bytes() / bios_word(bda::page_size);
    return uint8_t(std::min<uint32_t>(8, std::max<uint32_t>(1, pages)));
}

uint32_t EmulatedPc::State::cell_address(uint8_t page, uint8_t row, uint8_t column) {
    return uint32_t(video_segment()) * 16 + uint32_t(page) * bios_word(bda::page_size) +
           (uint32_t(row) * columns() + column) * 2;
}

void EmulatedPc::State::set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    set_bios_word(uint16_t(bda::cursor_positions + 2 * (page & 7)), uint16_t(row << 8 | column));
}

// The character height of the font a mode set loads, from the scan lines of
// the display.
static uint8_t font_height(AdapterKind adapter, uint16_t scan_lines, uint8_t mode) {
    if (!is_text_mode(mode)) {
        if (mode == 0x0F || mode == 0x10) return 14;
        if (mode == 0x11 || mode == 0x12) return 16;
        return 8;
    }
    switch (adapter) {
        case AdapterKind::vga:
            return uint8_t(scan_lines / 25);
        case AdapterKind::ega_colour:
            return 8;
        case AdapterKind::cga:
            return 8;
        default:
            return 14;
    }
}

// What function 00h leaves in the BIOS data area, for the mode found at start
// (rows as found) and for every mode set (25 rows, or the graphics mode's).
void EmulatedPc::State::apply_mode(uint8_t new_mode, uint8_t text_rows, bool clear) {
    bios(bda::video_mode) = new_mode;
    bios(bda::columns) = mode_columns(new_mode);
    bios(bda::active_page) = 0;
    set_bios_word(bda::page_offset, 0);
    for (uint8_t page = 0; page < 8; ++page) set_cursor(page, 0, 0);
    set_bios_word(bda::cursor_shape, monochrome_mode() ? 0x0B0C : 0x0607);
    set_bios_word(bda::crtc_port, monochrome_mode() ? 0x3B4 : 0x3D4);
    if (is_text_mode(new_mode)) {
        set_text_rows(text_rows);
        if (ega_class()) {
            bios(bda::character_height) =
                text_rows > 25 ? 8 : font_height(config.adapter, scan_lines, new_mode);
        }
        if (clear) {
            // Blanks in light grey on black, four cells at a time.
            constexpr uint8_t blanks[8] = {0x20, 0x07, 0x20, 0x07, 0x20, 0x07, 0x20, 0x07};
            uint8_t* const video = ram.data() + uint32_t(video_segment()) * 16;
            const uint32_t bytes = video_bytes();
            for (uint32_t i = 0; i < bytes; i += sizeof blanks)
                std::memcpy(video + i, blanks, sizeof blanks);
            window_written = true;
        }
    } else {
        rows = graphics_rows(new_mode);
        set_bios_word(bda::page_size, graphics_page_size(new_mode));
        if (ega_class()) {
            bios(bda::rows_minus_one) = uint8_t(rows - 1);
            bios(bda::character_height) = font_height(config.adapter, scan_lines, new_mode);
        }
    }
}

void EmulatedPc::State::set_text_rows(uint8_t text_rows) {
    rows = text_rows;
    set_bios_word(bda::page_size, text_page_size(text_rows, columns()));
    if (ega_class()) bios(bda::rows_minus_one) = uint8_t(text_rows - 1);
}

void EmulatedPc::State::scroll(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                               uint8_t bottom, uint8_t right) {
    if (!text_mode()) return;
    bottom = std::min<uint8_t>(bottom, uint8_t(rows - 1));
    right = std::min<uint8_t>(right, uint8_t(columns() - 1));
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const bool followed =
        config.before_scroll && config.before_scroll({lines > height ? uint8_t(0) : lines,
                                                      attribute, top, left, bottom, right});
    if (lines == 0 || lines > height) lines = uint8_t(height);
    // Row by row, each row's part of the window in one piece.
    const uint8_t p = page();
    const uint32_t width = uint32_t(right - left + 1) * 2;
    for (int row = top; row <= bottom; ++row) {
        const int from = row + lines;
        const uint32_t to = cell_address(p, uint8_t(row), left);
        if (from <= bottom) {
            std::memmove(&ram[to], &ram[cell_address(p, uint8_t(from), left)], width);
        } else {
            for (uint32_t i = 0; i < width; i += 2) {
                ram[to + i] = 0x20;
                ram[to + i + 1] = attribute;
            }
        }
        if (!followed) note_written(to, width);
    }
}

// INT 10h function 00h: set video mode. Bit 7 keeps video memory on EGA and
// VGA. A mode the adapter does not have is ignored.
void EmulatedPc::set_video_mode(uint8_t mode) {
    ++state_->changes;
    State& s = *state_;
    ++s.mode_sets;
    const uint8_t new_mode = uint8_t(mode & 0x7F);
    if (!supported(s.config.adapter, new_mode)) return;
    const bool keep = (mode & 0x80) != 0 && s.ega_class();
    s.apply_mode(new_mode, 25, !keep);
}

// INT 10h function 01h: set cursor shape
void EmulatedPc::set_cursor_shape(uint16_t shape) {
    ++state_->changes;
    state_->shapes_set.push_back(shape);
    state_->set_bios_word(bda::cursor_shape, shape);
}

// INT 10h function 02h: set cursor position
void EmulatedPc::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
    ++state_->changes;
    if (page < 8) state_->set_cursor(page, row, column);
}

// INT 10h function 03h: read cursor position and shape
Pc::CursorState EmulatedPc::read_cursor(uint8_t page) {
    State& s = *state_;
    page &= 7;
    return {s.cursor_row(page), s.cursor_column(page), s.bios_word(bda::cursor_shape)};
}

// INT 10h function 05h: select active display page. A page the mode does not
// have is ignored.
void EmulatedPc::select_page(uint8_t page) {
    ++state_->changes;
    State& s = *state_;
    if (page >= s.page_count()) return;
    const bool other = page != s.page();
    s.bios(bda::active_page) = page;
    s.set_bios_word(bda::page_offset, uint16_t(page * s.bios_word(bda::page_size)));
    // The display shows another page: each of its cells.
    if (other && s.text_mode())
        s.note_written(s.cell_address(page, 0, 0), uint32_t(s.rows) * s.columns() * 2);
}

// INT 10h function 06h: scroll window up, on the active page
void EmulatedPc::scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                           uint8_t bottom, uint8_t right) {
    ++state_->changes;
    state_->scroll(lines, attribute, top, left, bottom, right);
}

// INT 10h function 09h: write character and attribute at the cursor, count
// times, without moving the cursor. The cells run on through video memory as
// the BIOS writes them, but never past its end.
void EmulatedPc::write_char_attribute(uint8_t page, uint8_t character, uint8_t attribute,
                                      uint16_t count) {
    ++state_->changes;
    State& s = *state_;
    if (!s.text_mode()) return;
    page &= 7;
    const uint32_t end = uint32_t(s.video_segment()) * 16 + s.video_bytes();
    uint32_t address = s.cell_address(page, s.cursor_row(page), s.cursor_column(page));
    for (uint16_t i = 0; i < count && address + 1 < end; ++i, address += 2) {
        s.ram[address] = character;
        s.ram[address + 1] = attribute;
        s.note_written(address);
    }
}

// INT 10h function 0Bh: set border colour (BH = 0)
void EmulatedPc::set_border(uint8_t bl) {
    ++state_->changes;
    state_->borders_set.push_back(bl);
}

// INT 10h function 0Fh: get current video mode
Pc::VideoMode EmulatedPc::get_video_mode() {
    return {state_->mode(), state_->columns(), state_->page()};
}

// INT 10h function 10h, subfunction 02h: set all palette registers and border.
// Every call is recorded, so a test sees one made on an adapter without
// palette registers too.
void EmulatedPc::set_all_palette(const uint8_t (&registers)[17]) {
    ++state_->changes;
    State& s = *state_;
    ++s.palette_calls;
    std::copy(registers, registers + 17, s.palette);
    s.palette_set = true;
}

// INT 10h function 11h, subfunction 12h: load the 8x8 font, which gives 43
// rows on 350 scan lines and 50 on 400.
void EmulatedPc::load_8x8_font() {
    ++state_->changes;
    State& s = *state_;
    if (!s.ega_class() || !s.text_mode()) return;
    uint16_t lines = 350;
    if (s.config.adapter == AdapterKind::vga) lines = s.scan_lines;
    if (s.config.adapter == AdapterKind::ega_colour) lines = 200;
    s.set_text_rows(uint8_t(lines / 8));
    s.bios(bda::character_height) = 8;
    // Every row is laid out anew.
    s.note_written(s.cell_address(s.page(), 0, 0), uint32_t(s.rows) * s.columns() * 2);
}

// INT 10h function 11h, subfunction 30h: get font information; DL = rows - 1.
// Only EGA and VGA have it; elsewhere DL comes back as it went in, 0 here.
uint8_t EmulatedPc::font_rows_minus_one() {
    return state_->ega_class() ? state_->bios(bda::rows_minus_one) : 0;
}

// INT 10h function 12h, BL = 10h: get EGA information. Without an EGA or VGA
// BIOS nothing answers and BL stays 10h.
Pc::EgaInformation EmulatedPc::ega_information() {
    State& s = *state_;
    if (!s.ega_class()) return {};
    const bool mono = s.config.adapter == AdapterKind::vga
                          ? s.monochrome_mode()
                          : s.config.adapter == AdapterKind::ega_monochrome;
    return {true, uint8_t(mono ? 1 : 0), 3, uint8_t(s.bios(bda::ega_switches) & 0x0F)};
}

// INT 10h function 12h, BL = 30h: select scan lines for text modes (VGA only),
// in effect from the next mode set.
void EmulatedPc::select_scan_lines(uint8_t al) {
    ++state_->changes;
    State& s = *state_;
    if (s.config.adapter != AdapterKind::vga) return;
    static constexpr uint16_t lines[3] = {200, 350, 400};
    if (al < 3) s.scan_lines = lines[al];
}

// INT 10h function 1Bh: functionality and state information (VGA only)
bool EmulatedPc::functionality_state() { return state_->config.adapter == AdapterKind::vga; }

// INT 10h function EFh: Hercules query. The emulated Hercules adapter answers
// with DL = 00h and DH = 00h; no other adapter answers, so DL keeps the FFh it
// went in with.
Pc::HerculesAnswer EmulatedPc::hercules_query() {
    if (state_->config.adapter == AdapterKind::hercules) return {0x00, 0x00};
    return {};
}

void EmulatedPc::State::forget_written() {
    for (uint32_t cell : written_cells) written_flags[cell / 64] = 0;
    written_cells.clear();
    window_written = false;
}

void EmulatedPc::take_written_cells(std::vector<int>& cells) {
    State& s = *state_;
    cells.clear();
    const uint32_t first =
        s.text_mode() ? (s.cell_address(s.page(), 0, 0) - State::video_window) / 2 : uint32_t(0);
    const uint32_t count = s.text_mode() ? uint32_t(s.rows) * s.columns() : 0;
    if (s.window_written) {
        cells.resize(count);
        for (uint32_t cell = 0; cell < count; ++cell) cells[cell] = int(cell);
    } else {
        cells.reserve(s.written_cells.size());
        for (uint32_t cell : s.written_cells)
            if (cell - first < count) cells.push_back(int(cell - first));
        // A program mostly writes along the screen: sorted already.
        if (!std::is_sorted(cells.begin(), cells.end())) std::sort(cells.begin(), cells.end());
    }
    s.forget_written();
}

}  // namespace corvane::emulated
