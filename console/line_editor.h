// The line editor: what each key code does during read_line (the control
// table and the action table) and the editing actions.
#pragma once

#include <cstdint>

#include "console/keyboard.h"

namespace corvane {

struct Runtime;

// True when the key is text for the line; character is then what is placed.
bool text_of(KeyCode key, uint8_t& character);
// Any key that is not text: an editing action, no effect, or one beep.
void act_on_key(Runtime& rt, KeyCode key);

// The editing actions, each on the line input of rt.
void move_left(Runtime& rt);
void move_right(Runtime& rt);
void move_to_start(Runtime& rt);
void move_to_end(Runtime& rt);
void move_word_left(Runtime& rt);
void move_word_right(Runtime& rt);
void erase_to_end(Runtime& rt);
void erase_line(Runtime& rt);
void delete_char(Runtime& rt);
void insert_tab(Runtime& rt);
void toggle_insert(Runtime& rt);
void toggle_key_line(Runtime& rt);
void ignore_key(Runtime& rt);
[[noreturn]] void break_input(Runtime& rt);

// Draws the key line on row R when its flag is on, blanks row R when it is
// off; the output position is kept and the cursor left hidden.
void draw_key_line(Runtime& rt);

}  // namespace corvane
