// The editing actions that the action table selects, each on the line input
// of rt.
#pragma once

namespace corvane {

struct Runtime;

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

}  // namespace corvane
