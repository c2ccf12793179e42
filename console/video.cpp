#include "console/video.h"

#include "system/memory_map.h"
#include "system/runtime.h"

namespace corvane {
namespace {

constexpr uint16_t cga_status_port = 0x3DA;
constexpr uint8_t horizontal_retrace = 0x01;
constexpr uint8_t vertical_retrace = 0x08;
// A real CGA toggles its status bits many times a millisecond; the bound only
// keeps a machine without one from hanging here.
constexpr uint16_t retrace_poll_limit = 0xFFFF;

// Writing to a CGA's memory while it draws shows as snow: wait for a
// horizontal retrace to begin, or write at once during a vertical one.
void wait_for_retrace(Pc& pc) {
    uint16_t polls = 0;
    uint8_t status = pc.in(cga_status_port);
    while ((status & horizontal_retrace) && !(status & vertical_retrace) &&
           ++polls < retrace_poll_limit)
        status = pc.in(cga_status_port);
    while (!(status & (horizontal_retrace | vertical_retrace)) && ++polls < retrace_poll_limit)
        status = pc.in(cga_status_port);
}

uint16_t cell_offset(const Console& con, uint8_t row, uint8_t column) {
    return uint16_t(con.page_offset + ((row - 1) * con.columns + (column - 1)) * 2);
}

}  // namespace

void write_cells(Runtime& rt, uint8_t row, uint8_t column, const uint8_t* cells, uint8_t count) {
    const Console& con = rt.console;
    const uint16_t offset = cell_offset(con, row, column);
    if (con.adapter != Adapter::cga) {
        rt.pc.copy_to_far(con.video_segment, offset, cells, uint16_t(count * 2));
        return;
    }
    for (uint8_t i = 0; i < count; ++i) {
        wait_for_retrace(rt.pc);
        rt.pc.copy_to_far(con.video_segment, uint16_t(offset + i * 2), cells + i * 2, 2);
    }
}

void set_bios_cursor(Runtime& rt, uint8_t row, uint8_t column) {
    const uint16_t position = uint16_t(((row - 1) << 8) | (column - 1));
    rt.pc.poke16(bios_data::segment, uint16_t(bios_data::cursor_positions + 2 * rt.console.page),
                 position);
}

void scroll_text_view(Runtime& rt, uint8_t lines) {
    const Console& con = rt.console;
    // INT 10h function 06h: scroll window up.
    rt.pc.scroll_up(lines, con.attribute, 0, 0, uint8_t(con.rows - 2), uint8_t(con.columns - 1));
}

void move_hardware_cursor(Runtime& rt) {
    const Console& con = rt.console;
    // INT 10h function 02h: set cursor position.
    rt.pc.set_cursor_position(con.page, uint8_t(con.row - 1), uint8_t(con.column - 1));
}

}  // namespace corvane
