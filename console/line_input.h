// read_line, with the line input's state and the procedures that the editing
// keys share with the frame.
#pragma once

#include <cstdint>

#include "system/strings.h"

namespace corvane {

struct Runtime;

inline constexpr uint16_t max_line_length = 255;
inline constexpr uint8_t batch_capacity = 16;

struct LineInput {
    uint16_t length = 0;
    uint16_t position = 0;  // editing position, 0 to length
    bool insert = false;    // insert mode; overwrite mode otherwise
    uint8_t batch_length = 0;
    bool complete = false;  // Enter has ended the line
    bool shown = true;      // the input is echoed (not with both handles redirected)
    bool key_line = false;  // the key line is shown (lives for the whole run)
    // The arrays, in the machine's storage for before the first command
    // (Pc::line_storage), set at the start of each line.
    uint8_t* batch = nullptr;  // batch_capacity: typed ahead, not yet placed
    uint8_t* line = nullptr;   // max_line_length: the characters typed, without Enter
};

void read_line(Runtime& rt, Str prompt, Variable target, int16_t fixed_length, int16_t flags);

// ---- Procedures of the line input that the editing keys use as well.

// Places count characters at the editing position by the rules of insert or
// overwrite mode, then updates the screen. A text that would make the line
// longer than max_line_length is refused whole with one beep: false.
bool place_text(Runtime& rt, const uint8_t* text, uint16_t count);
// Brings the screen up to date after a change of the line or the editing
// position; old_position and old_length are from before the change,
// first_changed is the first position whose cell must be written again.
void update_screen(Runtime& rt, uint16_t old_position, uint16_t old_length, uint16_t first_changed);
// One cell back, from column 1 to column W of the row above.
void step_back_cell(Runtime& rt);
// Writes one character of the line (or a blank) at the output position.
void echo(Runtime& rt, uint8_t character);
// At the pending wrap, moves the output position to column 1 of the next row,
// so that the cursor never stands beyond column W during the input.
void forced_wrap(Runtime& rt);
void backspace_key(Runtime& rt);
void enter_key(Runtime& rt);

}  // namespace corvane
