// The BIOS teletype (INT 10h function 0Eh), which DOS's CON device and the
// exec hooks write through: at the active page's cursor, keeping each cell's
// attribute, wrapping at the last column and scrolling the whole screen on the
// last row.
#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

void EmulatedPc::State::teletype(uint8_t character) {
    const uint8_t p = page();
    uint8_t row = cursor_row(p);
    uint8_t column = cursor_column(p);
    bool line_feed = false;
    switch (character) {
        case 0x07:
            if (config.before_beep) config.before_beep();
            ++beeps;
            return;
        case 0x08:
            if (column > 0) --column;
            break;
        case 0x0D:
            column = 0;
            break;
        case 0x0A:
            line_feed = true;
            break;
        default:
            if (text_mode() && row < rows && column < columns()) {
                ram[cell_address(p, row, column)] = character;
                note_written(cell_address(p, row, column));
            }
            if (++column >= columns()) {
                column = 0;
                line_feed = true;
            }
            break;
    }
    if (line_feed) {
        if (row + 1 < rows) {
            ++row;
        } else {
            // The new row takes the attribute of the cell the cursor is on.
            row = uint8_t(rows - 1);
            const uint8_t attribute =
                text_mode() ? ram[cell_address(p, row, column) + 1] : uint8_t(0);
            scroll(1, attribute, 0, 0, uint8_t(rows - 1), uint8_t(columns() - 1));
        }
    }
    set_cursor(p, row, column);
}

void EmulatedPc::teletype(uint8_t character) {
    ++state_->changes;
    state_->teletype(character);
}

void EmulatedPc::teletype(const std::string& text) {
    ++state_->changes;
    for (unsigned char c : text) state_->teletype(c);
}

void EmulatedPc::move_cursor(int row, int column) {
    ++state_->changes;
    state_->set_cursor(state_->page(), uint8_t(row), uint8_t(column));
}

}  // namespace corvane::emulated
