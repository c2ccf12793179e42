// read_line: the frame of the line input (prompt, field start, the loop with
// its typed-ahead batch, Enter, Backspace, the line end and the storing of
// the line) and the procedures that keep the screen in step with the line.
#include "console/line_input.h"

#include "console/cursor.h"
#include "console/editing_actions.h"
#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/output.h"
#include "system/endings.h"
#include "system/runtime.h"

namespace corvane {

namespace {

constexpr int16_t no_line_end_flag = 2;
constexpr uint8_t blank = 0x20;

// Standard input bytes with a meaning of their own.
constexpr uint8_t refused_byte = 0xFE;  // dropped with a beep

void move_down(uint8_t* line, uint16_t from, uint16_t to, uint16_t count) {
    for (uint16_t i = count; i > 0; --i) line[to + i - 1] = line[from + i - 1];
}

// Places the typed-ahead batch and empties it.
void place_batch(Runtime& rt) {
    LineInput& in = rt.input;
    if (in.batch_length == 0) return;
    place_text(rt, in.batch, in.batch_length);
    in.batch_length = 0;
}

// Gathers one key code from the keyboard, or one byte from a redirected
// standard input. False when there is nothing to act on (a refused byte).
bool read_input(Runtime& rt, KeyCode& key) {
    if (!rt.stdin_redirected) {
        key = next_key(rt);
        return true;
    }
    uint8_t byte = 0;
    const DosResult result = rt.pc.read_handle(0, &byte, 1);
    if (result.error != DosError::none || result.value == 0) {
        // The input ended before Enter: show the whole line, then fail.
        place_batch(rt);
        move_to_end(rt);
        raise_error(rt, ErrorNumber::input_past_end_of_file);
    }
    if (byte == refused_byte) {
        beep(rt);
        return false;
    }
    key = {KeyKind::character, byte};  // 00h is placed as FEh by the control table
    return true;
}

// Adds a character to the batch, placing a full batch first.
void gather(Runtime& rt, uint8_t character) {
    LineInput& in = rt.input;
    if (in.batch_length == batch_capacity) place_batch(rt);
    in.batch[in.batch_length++] = character;
}

// The line end after the input: on standard output while it is redirected,
// and then on the screen as well when the keyboard was read.
void end_input_line(Runtime& rt) {
    print_string(rt, literal(""), true);
    if (rt.stdout_redirected && !rt.stdin_redirected) line_end(rt);
}

void store(Runtime& rt, Variable target, int16_t fixed_length) {
    const LineInput& in = rt.input;
    const uint16_t length = fixed_length > 0 ? uint16_t(fixed_length) : in.length;
    const Str value = new_result(rt, length);
    if (length > 0) {
        uint8_t* text = result_bytes(rt, value);
        for (uint16_t i = 0; i < length; ++i) text[i] = i < in.length ? in.line[i] : blank;
    }
    assign(rt, target, value);
}

}  // namespace

void echo(Runtime& rt, uint8_t character) {
    if (rt.input.shown) write_glyph(rt, character);
}

void step_back_cell(Runtime& rt) {
    if (rt.input.shown) step_back(rt);
}

void forced_wrap(Runtime& rt) {
    const LineInput& in = rt.input;
    if (!in.shown || rt.console.column <= rt.console.columns) return;
    echo(rt, in.position < in.length ? in.line[in.position] : blank);
    step_back_cell(rt);
}

void update_screen(Runtime& rt, uint16_t old_position, uint16_t old_length,
                   uint16_t first_changed) {
    const LineInput& in = rt.input;
    if (in.shown) {
        // The changed part in runs: the way back, the text, the blanks where
        // the line was longer, the way back to the position.
        if (first_changed < old_position)
            step_back_cells(rt, uint16_t(old_position - first_changed));
        if (first_changed < in.length)
            write_glyphs(rt, in.line + first_changed, uint16_t(in.length - first_changed));
        if (in.length < old_length) {
            const uint16_t lost = uint16_t(old_length - in.length);
            write_glyphs(rt, &blank, lost, 0);
            step_back_cells(rt, lost);
        }
        if (in.position < in.length) step_back_cells(rt, uint16_t(in.length - in.position));
    }
    if (in.position == in.length) forced_wrap(rt);
}

bool place_text(Runtime& rt, const uint8_t* text, uint16_t count) {
    LineInput& in = rt.input;
    const uint16_t old_position = in.position;
    const uint16_t old_length = in.length;
    const uint16_t end_of_text = uint16_t(in.position + count);
    const uint16_t new_length = in.insert ? uint16_t(in.length + count)
                                          : (end_of_text > in.length ? end_of_text : in.length);
    if (new_length > max_line_length) {
        beep(rt);
        return false;
    }
    if (in.insert) move_down(in.line, in.position, end_of_text, uint16_t(in.length - in.position));
    for (uint16_t i = 0; i < count; ++i) in.line[in.position + i] = text[i];
    in.length = new_length;
    in.position = end_of_text;
    update_screen(rt, old_position, old_length, old_position);
    return true;
}

void backspace_key(Runtime& rt) {
    LineInput& in = rt.input;
    if (in.position == 0) {
        delete_char(rt);  // removes the first character, if any
        return;
    }
    const uint16_t old_position = in.position;
    const uint16_t old_length = in.length;
    for (uint16_t i = in.position; i < in.length; ++i) in.line[i - 1] = in.line[i];
    --in.position;
    --in.length;
    update_screen(rt, old_position, old_length, in.position);
}

void enter_key(Runtime& rt) {
    LineInput& in = rt.input;
    Console& console = rt.console;
    in.insert = false;
    const uint8_t row = console.row;
    const uint8_t column = console.column;
    if (rt.stdout_redirected) {
        // The line goes to standard output, once; the screen does not change.
        if (in.length > 0) rt.pc.write_handle(1, in.line, in.length);
        const unsigned written = console.redirected_column + in.length;
        console.redirected_column = uint16_t(written > 0xFFFF ? 0xFFFF : written);
        in.position = in.length;
    } else {
        move_to_end(rt);
    }
    console.row = row;
    console.column = column;
    if (in.shown) place_cursor(rt);
    in.complete = true;
}

void read_line(Runtime& rt, Str prompt, Variable target, int16_t fixed_length, int16_t flags) {
    write_string(rt, prompt);  // no fit rule, no line end

    LineInput& in = rt.input;
    static_assert(batch_capacity + max_line_length <= Pc::line_storage_bytes);
    in.batch = rt.pc.line_storage();
    in.line = in.batch + batch_capacity;
    in.length = 0;
    in.position = 0;
    in.insert = false;
    in.batch_length = 0;
    in.complete = false;
    in.shown = !(rt.stdin_redirected && rt.stdout_redirected);
    forced_wrap(rt);  // the field starts on the next row after a pending wrap

    while (!in.complete) {
        if (!rt.stdin_redirected && !key_waiting(rt)) place_batch(rt);
        if (in.shown)
            show_cursor(rt, in.insert ? rt.console.insert_shape : rt.console.normal_shape);
        KeyCode key;
        const bool got = read_input(rt, key);
        if (in.shown) hide_cursor(rt);
        if (!got) continue;
        uint8_t character = 0;
        if (text_of(key, character)) {
            gather(rt, character);
            continue;
        }
        place_batch(rt);
        act_on_key(rt, key);
    }

    if (flags != no_line_end_flag) end_input_line(rt);
    store(rt, target, fixed_length);
}

}  // namespace corvane
