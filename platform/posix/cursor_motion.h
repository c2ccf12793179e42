// The terminal's cursor moved to a cell of the screen by the shortest way.
#pragma once

#include <string>

#include "platform/posix/terminal_model.h"
#include "platform/posix/terminal_style.h"

namespace corvane::posix {

// The cursor to row and column of the screen: CUP - Cursor Position, or from
// where it is with CR, LF, BS, the relative moves CUU, CUD, CUF, CUB, VPA and
// CHA (Line and Character Position Absolute), RI, whichever is shortest. With
// image, a short way right may instead write again the cells on the way as
// the PC has them, where the terminal is known to show them so already.
void move_to(TerminalModel& model, int row, int column, const ScreenImage* image,
             const TerminalStyle& style, std::string& out);

}  // namespace corvane::posix
