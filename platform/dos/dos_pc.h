// The real PC under CORVANE.COM: the BIOS and DOS services through their
// software interrupts, far memory through FS, ports through IN and OUT, and
// the program's interrupt entry points as small assembly stubs.
//
// The program has one machine, so its services are plain static functions
// rather than virtual ones: every call is direct, and the small services are
// inlined where they are used. The DOS build finds direct/platform/pc.h before
// the interface of that name, and there corvane::Pc is this class; the core's
// source is the same for every machine. The types come from the interface
// itself, whose class is renamed PcInterface here; interface_check.cpp makes
// sure this class offers every one of its services.
#pragma once

#define Pc PcInterface
#include "../pc.h"
#undef Pc

namespace corvane::dos {

class DosPc {
public:
    using VideoMode = PcInterface::VideoMode;
    using CursorState = PcInterface::CursorState;
    using EgaInformation = PcInterface::EgaInformation;
    using HerculesAnswer = PcInterface::HerculesAnswer;
    using DosVersion = PcInterface::DosVersion;

    // ---- Video BIOS, INT 10h (video.cpp).
    static void set_video_mode(uint8_t mode);
    static void set_cursor_shape(uint16_t shape);
    static void set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
    static CursorState read_cursor(uint8_t page);
    static void select_page(uint8_t page);
    static void scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                          uint8_t bottom, uint8_t right);
    static void write_char_attribute(uint8_t page, uint8_t character, uint8_t attribute,
                                     uint16_t count);
    static void set_border(uint8_t bl);
    static VideoMode get_video_mode();
    static void set_all_palette(const uint8_t (&registers)[17]);
    static void load_8x8_font();
    static uint8_t font_rows_minus_one();
    static EgaInformation ega_information();
    static void select_scan_lines(uint8_t al);
    static bool functionality_state();
    static HerculesAnswer hercules_query();

    // ---- Keyboard BIOS, INT 16h, and equipment, INT 11h (keyboard.cpp).
    static bool keystroke_waiting(uint16_t& keystroke);
    static uint16_t read_keystroke();
    static bool enhanced_keystroke_waiting(uint16_t& keystroke);
    static uint16_t read_enhanced_keystroke();
    static uint16_t equipment();

    // ---- Storage for before the first command (memory.cpp).
    static constexpr uint16_t line_storage_bytes = PcInterface::line_storage_bytes;
    static uint8_t* line_storage();

    // ---- The program's stack (program_stack.S, memory.cpp).
    [[noreturn]] static void continue_on_stack(uint16_t stack_top, void (*next)(void*),
                                               void* argument);

    // ---- DOS, INT 21h (dos_services.cpp).
    static void direct_console_output(uint8_t character);
    static void flush_keyboard();
    static uint8_t flush_and_read_key();
    static void disk_reset();
    static void set_vector(uint8_t number, FarPtr handler);
    static uint8_t parse_file_name(uint8_t options, const uint8_t*& text, uint8_t* fcb);
    static DosVersion dos_version();
    static uint8_t get_break_checking();
    static void set_break_checking(uint8_t dl);
    static FarPtr get_vector(uint8_t number);
    static DosResult read_handle(uint16_t handle, uint8_t* buffer, uint16_t count);
    static DosResult write_handle(uint16_t handle, const uint8_t* buffer, uint16_t count);
    static DosResult device_information(uint16_t handle);
    static DosResult resize_block(uint16_t segment, uint16_t paragraphs);
    static DosError load_and_execute(const char* path, const ExecParameters& parameters);
    [[noreturn]] static void terminate(uint8_t status);
    static uint16_t extended_error();
    [[noreturn]] static void terminate_dos1();

    // ---- Memory, the program image, ports (memory.cpp).
    static uint8_t peek(uint16_t segment, uint16_t offset);
    static void poke(uint16_t segment, uint16_t offset, uint8_t value);
    static void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source,
                            uint16_t count);
    static uint16_t peek16(uint16_t segment, uint16_t offset);
    static void poke16(uint16_t segment, uint16_t offset, uint16_t value);
    static uint8_t* near(uint16_t offset);
    static uint16_t psp_segment();
    static uint16_t data_segment();
    static uint16_t fixed_data_bytes();
    static FarPtr code_location(const void* return_address);
    static uint8_t in(uint16_t port);
    static void out(uint16_t port, uint8_t value);
    static void disable_interrupts();
    static void enable_interrupts();

    // ---- The program's interrupt entry points (handlers.cpp).
    static FarPtr handler_entry(Handler handler);
    static void set_handlers(Handlers* handlers);
};

}  // namespace corvane::dos

namespace corvane {
using Pc = dos::DosPc;
}  // namespace corvane
