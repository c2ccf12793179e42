// What the program takes over from the machine at start-up and gives back
// around each command and at the end.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace corvane {

struct Runtime;

struct Machine {
    uint8_t dos_major = 0;
    uint8_t dos_minor = 0;
    uint16_t psp_segment = 0;
    uint16_t environment_segment = 0;
    uint16_t data_segment = 0;
    uint16_t data_paragraphs = 0;  // size of the data area
    uint8_t model = 0;             // F000:FFFEh
    uint8_t interrupt_mask = 0;    // port 21h at start-up
    bool coprocessor = false;      // in use by the floating-point support
    bool no87 = false;             // NO87= present

    uint8_t break_checking = 0;  // the setting to give back

    FarPtr start_vector_00;  // vector 00h as found at start-up, put back last
    FarPtr kept_00, kept_04, kept_24, kept_23, kept_1b;
    FarPtr kept_fp[11];  // 34h to 3Eh
    FarPtr kept_02;
    FarPtr kept_ef, kept_f0;  // contents of EFh and F0h before the program
    FarPtr hand_off[3];       // 08h, 1Ch and 09h, remembered around a command

    // What the program holds at the moment, so that every ending gives back
    // exactly what was taken, also when it comes in the middle of start-up
    // or of a hand-off.
    bool holds_traps = false;           // vectors 00h, 04h, 24h, 23h, 1Bh
    bool holds_floating_point = false;  // vectors 34h to 3Dh (and 02h)
    bool holds_timer_copies = false;    // EFh, F0h and 0000:0512h
    bool holds_break_checking = false;  // checking turned off

    uint16_t block_paragraphs = 0;  // the program's block when it holds all its memory
    uint16_t block_now = 0;         // the block's size at the moment
    uint16_t paragraphs_given_back = 0;
    // Across the hand-off's move to the top of its stack after the command.
    DosError command_error = DosError::none;
    void (*after_command)(Runtime& rt) = nullptr;
};

// Vectors 00h, 04h, 24h, 23h and 1Bh: the ones found are kept and the
// program's handlers go in; or the kept ones go back. Vector 1Bh is the
// BIOS's call on a Ctrl-Break key press, where MS-DOS's console driver holds
// a 03h back for its next read: left there, a Ctrl-Break that Corvane reads
// or swallows as a key would still break off the batch file that runs
// Corvane, or the command. Corvane's own handler returns at once; the BIOS
// stores the key press as ever.
void take_traps(Runtime& rt);
void give_traps_back(Runtime& rt);
// DOS's flush and read without echo, for the exit pause, where a Ctrl-Break
// is a key too: DOS's console driver reads it only through its held 03h, so
// vector 1Bh is DOS's for the time of the read.
uint8_t read_pause_key(Runtime& rt);
// Vector 00h alone (with interrupts disabled, as every trap exchange).
void set_vector_00(Runtime& rt, FarPtr handler);
// Ctrl-Break checking: the setting found is kept and checking goes off; or
// a Ctrl-Break still pending is dropped and the kept setting goes back.
void take_break_checking(Runtime& rt);
void give_break_checking_back(Runtime& rt);
// A Ctrl-Break pressed while Corvane holds the machine leaves the BIOS's
// break flag set, and a DOS kernel that reads it there (FreeDOS does) takes
// it for a break still to be handled: at the next DOS call that checks, it
// writes "^C" and calls INT 23h, which after Corvane would end whatever
// program calls DOS next. Corvane has seen the break already, in its key
// reading, or swallowed it, so the flag is cleared before Corvane writes its
// break report and before Ctrl-Break checking goes back.
void drop_pending_break(Runtime& rt);
// Puts back every vector the program holds and Ctrl-Break checking, as the
// ending steps do; vector 00h last, as found at start-up.
void give_machine_back(Runtime& rt);

}  // namespace corvane
