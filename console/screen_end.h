// The console around the hand-off and at the end.
#pragma once

namespace corvane {

struct Runtime;

// Re-reads the output position from the BIOS after a hand-off (row R moves to
// R - 1 with a line end).
void resume_after_hand_off(Runtime& rt);
// A CR LF written by the failure report through DOS: the output position's row
// moves on, clamped to the text view.
void report_line_end(Runtime& rt);
// The screen step of the ending: text view, palette, page, key line, cursor.
void restore_screen(Runtime& rt);
void blank_last_row(Runtime& rt);  // row R, W blanks in the attribute in force

}  // namespace corvane
