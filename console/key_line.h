// The key line on the screen's last row.
#pragma once

namespace corvane {

struct Runtime;

// Draws the key line on row R when its flag is on, blanks row R when it is
// off; the output position is kept and the cursor left hidden.
void draw_key_line(Runtime& rt);

}  // namespace corvane
