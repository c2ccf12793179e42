// The terminal's modes the renderer sets: the cursor's shape and whether it
// shows, and the scroll region. Each is written only where it changes.
#pragma once

#include <string>

#include "platform/posix/terminal_model.h"
#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// The cursor's shape: DECSCUSR - Set Cursor Style, 1 blinking block, 3
// blinking underline; on the Linux console CSI ? n c, 4 the lower half, 2
// underline.
void shape_cursor(TerminalModel& model, bool block, const TerminalStyle& style, std::string& out);

// DECTCEM - Text Cursor Enable Mode.
void DECTCEM(TerminalModel& model, bool visible, std::string& out);

// DECSTBM - Set Top and Bottom Margins, rows of the terminal from 0, or
// TerminalModel::whole_screen for both; the cursor goes home.
void DECSTBM(TerminalModel& model, int top, int bottom, std::string& out);

}  // namespace corvane::posix
