// The real PC under CORVANE.COM: the BIOS and DOS services through their
// software interrupts, far memory through FS, ports through IN and OUT, and
// the program's interrupt entry points as small assembly stubs.
#pragma once

#include "platform/pc.h"

namespace corvane::dos {

class DosPc final : public Pc {
public:
    // ---- Video BIOS, INT 10h (video.cpp).
    void set_video_mode(uint8_t mode) override;
    void set_cursor_shape(uint16_t shape) override;
    void set_cursor_position(uint8_t page, uint8_t row, uint8_t column) override;
    CursorState read_cursor(uint8_t page) override;
    void select_page(uint8_t page) override;
    void scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                   uint8_t right) override;
    void write_char_attribute(uint8_t page, uint8_t character, uint8_t attribute,
                              uint16_t count) override;
    void set_border(uint8_t bl) override;
    VideoMode get_video_mode() override;
    void set_all_palette(const uint8_t (&registers)[17]) override;
    void load_8x8_font() override;
    uint8_t font_rows_minus_one() override;
    EgaInformation ega_information() override;
    void select_scan_lines(uint8_t al) override;
    bool functionality_state() override;
    HerculesAnswer hercules_query() override;

    // ---- Keyboard BIOS, INT 16h, and equipment, INT 11h (keyboard.cpp).
    bool keystroke_waiting(uint16_t& keystroke) override;
    uint16_t read_keystroke() override;
    bool enhanced_keystroke_waiting(uint16_t& keystroke) override;
    uint16_t read_enhanced_keystroke() override;
    uint16_t equipment() override;

    // ---- DOS, INT 21h (dos_services.cpp).
    void direct_console_output(uint8_t character) override;
    void flush_keyboard() override;
    uint8_t flush_and_read_key() override;
    void disk_reset() override;
    void set_vector(uint8_t number, FarPtr handler) override;
    uint8_t parse_file_name(uint8_t options, const uint8_t*& text, uint8_t* fcb) override;
    DosVersion dos_version() override;
    uint8_t get_break_checking() override;
    void set_break_checking(uint8_t dl) override;
    FarPtr get_vector(uint8_t number) override;
    DosResult read_handle(uint16_t handle, uint8_t* buffer, uint16_t count) override;
    DosResult write_handle(uint16_t handle, const uint8_t* buffer, uint16_t count) override;
    DosResult device_information(uint16_t handle) override;
    DosResult resize_block(uint16_t segment, uint16_t paragraphs) override;
    uint16_t load_and_execute(const char* path, const ExecParameters& parameters) override;
    [[noreturn]] void terminate(uint8_t status) override;
    uint16_t extended_error() override;
    [[noreturn]] void terminate_dos1() override;

    // ---- Memory, the program image, ports (memory.cpp).
    uint8_t peek(uint16_t segment, uint16_t offset) override;
    void poke(uint16_t segment, uint16_t offset, uint8_t value) override;
    void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source,
                     uint16_t count) override;
    uint8_t* near(uint16_t offset) override;
    uint16_t psp_segment() override;
    uint16_t data_segment() override;
    uint16_t fixed_data_bytes() override;
    FarPtr code_location(const void* return_address) override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    void disable_interrupts() override;
    void enable_interrupts() override;

    // ---- The program's interrupt entry points (handlers.cpp).
    FarPtr handler_entry(Handler handler) override;
    void set_handlers(Handlers* handlers) override;
};

}  // namespace corvane::dos
