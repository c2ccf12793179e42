// The hardware cursor, hidden during all output and shown only by the line
// input and the hand-off; and the beep.
#pragma once

#include <cstdint>

namespace corvane {

struct Runtime;

void place_cursor(Runtime& rt);  // the hardware cursor to the output position
void hide_cursor(Runtime& rt);
void show_cursor(Runtime& rt, uint16_t shape);       // at the output position
void set_cursor_shape(Runtime& rt, uint16_t shape);  // function 01h when it differs
void beep(Runtime& rt);

}  // namespace corvane
