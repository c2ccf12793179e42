// Finding the screen at start-up and taking it over at its first use.
#pragma once

namespace corvane {

struct Runtime;

// Start-up: reads the mode, the size and the cursor, and decides how the
// screen will be taken over. Writes nothing.
void record_screen(Runtime& rt);
// The first use: mode, page, scroll and palette as needed. Idempotent.
void take_over_screen(Runtime& rt);

}  // namespace corvane
