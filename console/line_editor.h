// The line editor: what each key code does during read_line (the control
// table and the action table).
#pragma once

#include <cstdint>

#include "console/key_reader.h"

namespace corvane {

struct Runtime;

// True when the key is text for the line; character is then what is placed.
bool text_of(KeyCode key, uint8_t& character);
// Any key that is not text: an editing action, no effect, or one beep.
void act_on_key(Runtime& rt, KeyCode key);

}  // namespace corvane
