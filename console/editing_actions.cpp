// The editing actions that the action table selects: moves by character, by
// word and to either end, Tab, Delete, erasing, the modes and the break.
#include "console/editing_actions.h"

#include "console/cursor.h"
#include "console/key_line.h"
#include "console/line_input.h"
#include "system/endings.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr uint8_t blank = 0x20;
constexpr uint16_t line_tab_width = 8;  // tab stops every 8 characters of the line

// Digits and ASCII letters make words; everything else separates them.
bool is_word_character(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void move_left(Runtime& rt) {
    LineInput& in = rt.input;
    if (in.position == 0) return;
    step_back_cell(rt);
    --in.position;
}

void move_right(Runtime& rt) {
    LineInput& in = rt.input;
    if (in.position == in.length) {
        // At the end the line grows by a blank, as if it had been typed.
        place_text(rt, &blank, 1);
        return;
    }
    echo(rt, in.line[in.position]);
    ++in.position;
    forced_wrap(rt);
}

void move_to_start(Runtime& rt) {
    LineInput& in = rt.input;
    const uint16_t old_position = in.position;
    in.position = 0;
    update_screen(rt, old_position, in.length, old_position);
}

void move_to_end(Runtime& rt) {
    LineInput& in = rt.input;
    const uint16_t old_position = in.position;
    in.position = in.length;
    update_screen(rt, old_position, in.length, old_position);
}

void move_word_right(Runtime& rt) {
    const LineInput& in = rt.input;
    uint16_t target = in.position;
    while (target < in.length && is_word_character(in.line[target])) ++target;
    while (target < in.length) {
        ++target;
        if (target < in.length && is_word_character(in.line[target])) break;
    }
    for (uint16_t steps = uint16_t(target - in.position); steps > 0; --steps) move_right(rt);
}

void move_word_left(Runtime& rt) {
    const LineInput& in = rt.input;
    uint16_t target = in.position;
    while (target > 0) {
        --target;
        if (is_word_character(in.line[target])) break;
    }
    while (target > 0 && is_word_character(in.line[target - 1])) --target;
    for (uint16_t steps = uint16_t(in.position - target); steps > 0; --steps) move_left(rt);
}

void erase_to_end(Runtime& rt) {
    LineInput& in = rt.input;
    const uint16_t old_length = in.length;
    in.length = in.position;
    update_screen(rt, in.position, old_length, in.position);
}

void erase_line(Runtime& rt) {
    LineInput& in = rt.input;
    const uint16_t old_position = in.position;
    const uint16_t old_length = in.length;
    in.length = 0;
    in.position = 0;
    update_screen(rt, old_position, old_length, 0);
}

void delete_char(Runtime& rt) {
    LineInput& in = rt.input;
    if (in.position == in.length) return;
    const uint16_t old_length = in.length;
    for (uint16_t i = in.position; i + 1 < in.length; ++i) in.line[i] = in.line[i + 1];
    --in.length;
    update_screen(rt, in.position, old_length, in.position);
}

void insert_tab(Runtime& rt) {
    // Tab stops are counted from the start of the line, not of the screen row.
    static constexpr uint8_t blanks[line_tab_width] = {blank, blank, blank, blank,
                                                       blank, blank, blank, blank};
    place_text(rt, blanks, uint16_t(line_tab_width - rt.input.position % line_tab_width));
}

void toggle_insert(Runtime& rt) {
    // The cursor takes the new mode's shape when the input next waits.
    rt.input.insert = !rt.input.insert;
}

void toggle_key_line(Runtime& rt) {
    rt.input.key_line = !rt.input.key_line;
    draw_key_line(rt);
}

void ignore_key(Runtime&) {}

void break_input(Runtime& rt) {
    move_to_end(rt);
    place_cursor(rt);  // the break report is written at the hardware cursor
    break_end(rt);
}

}  // namespace corvane
