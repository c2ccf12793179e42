// Text that moved along a row of the screen (a character deleted or inserted
// in a line, the line's tail pushed on across rows) is moved on the terminal
// with its own sequences, DCH and ICH, so that only the cells that come in
// need drawing. Pure: the plan is made from what the renderer knows.
#pragma once

#include "platform/posix/terminal_model.h"

namespace corvane::posix {

// The cells of a row from one column up to another moved: by columns to the
// right, or to the left where negative; by 0: not moved. The cells from end
// on stay where they are: a move to the row's end is one DCH or ICH, a move
// short of it one of each, the second putting back what the first moved
// past end.
struct RowShift {
    int from = 0;
    int end = 0;  // exclusive
    int by = 0;
};

// The move that leaves the row the fewest bytes to draw, where it costs fewer
// than drawing the row's written cells as they are. Every cell it moves is
// one the program wrote or one the renderer knows, and every cell it leaves
// different from the PC's is written (and so drawn afterwards): the
// terminal's own text is never moved. Needs model.written set for the render
// under way, a terminal row that ends with the screen's, and a row inside the
// scroll region (terminals ignore both sequences outside it).
// The row's written cells lie from first_written to last_written.
RowShift plan_row_shift(const TerminalModel& model, const ScreenImage& image, int row,
                        int first_written, int last_written, const TerminalStyle& style);

// What the terminal shows after the move, in the model: the cells moved, and
// blanks of the pen's background where the move brings them in.
void shift_model_row(TerminalModel& model, int row, RowShift shift, const TerminalStyle& style);

}  // namespace corvane::posix
