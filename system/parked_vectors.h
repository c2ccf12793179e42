// The keyboard and timer vectors while the program holds the machine: the
// keyboard vector 09h and the timer vector 08h as found are parked in EFh and
// F0h, and the timer tick 1Ch in the double word at 0000:0512h. Every
// exchange of these five vectors is one of the operations below, each made
// with interrupts disabled.
#pragma once

namespace corvane {

struct Runtime;

// Start-up: what EFh and F0h hold is kept, and they receive 09h and 08h; 1Ch
// goes to 0000:0512h.
void park_keyboard_and_timer(Runtime& rt);
// Before a command: 08h, 1Ch and 09h are remembered and then set from their
// parked copies, and EFh and F0h get back what they held before the program.
void unpark_for_command(Runtime& rt);
// After a command: what it left in 09h and 08h is parked in EFh and F0h, and
// 08h, 1Ch and 09h are set back as remembered.
void park_after_command(Runtime& rt);
// The end: the parked vectors go back for good, except 08h (see the source).
void unpark_at_end(Runtime& rt);

}  // namespace corvane
