// The hardware cursor: hidden during all output, placed after each control
// code, shown only by the line input and the hand-off; and the beep.
#include "console/cursor.h"

#include "console/video.h"

namespace corvane {
namespace {

constexpr uint8_t crtc_cursor_start = 0x0A;

bool visible(uint16_t shape) { return ((shape >> 8) & 0x20) == 0; }

}  // namespace

void place_cursor(Runtime& rt) {
    ensure_in_use(rt);
    move_hardware_cursor(rt);
}

void hide_cursor(Runtime& rt) {
    ensure_in_use(rt);
    set_cursor_shape(rt, cursor_hidden);
}

void show_cursor(Runtime& rt, uint16_t shape) {
    ensure_in_use(rt);
    move_hardware_cursor(rt);
    set_cursor_shape(rt, shape);
}

void set_cursor_shape(Runtime& rt, uint16_t shape) {
    Console& con = rt.console;
    if (con.shape_known && con.shape_set == shape) return;
    rt.pc.set_cursor_shape(shape);  // INT 10h function 01h
    con.shape_set = shape;
    con.shape_known = true;
    // The EGA BIOS misplaces a cursor's start line outside the 25-row modes;
    // the CRT controller gets it directly.
    if (con.adapter == Adapter::ega && con.rows != 25 && visible(shape)) {
        const uint16_t crtc = con.mode == mode_monochrome ? 0x3B4 : 0x3D4;
        rt.pc.out(crtc, crtc_cursor_start);
        rt.pc.out(uint16_t(crtc + 1), uint8_t(shape >> 8));
    }
}

void beep(Runtime& rt) {
    rt.pc.direct_console_output(0x07);  // DOS function 06h
}

}  // namespace corvane
