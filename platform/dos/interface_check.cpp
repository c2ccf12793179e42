// A check at compile time, and no code: CORVANE.COM's machine offers every
// service of the machine interface, with the same types. A class that hands
// each of the interface's services to DosPc must be complete; it is not if
// the interface gains a service DosPc lacks, and it does not compile if a
// service of either changes its form.
#include "platform/dos/dos_pc.h"

namespace corvane::dos {
namespace {

class InterfaceCheck final : public PcInterface {
public:
    void set_video_mode(uint8_t mode) override { DosPc::set_video_mode(mode); }
    void set_cursor_shape(uint16_t shape) override { DosPc::set_cursor_shape(shape); }
    void set_cursor_position(uint8_t page, uint8_t row, uint8_t column) override {
        DosPc::set_cursor_position(page, row, column);
    }
    CursorState read_cursor(uint8_t page) override { return DosPc::read_cursor(page); }
    void select_page(uint8_t page) override { DosPc::select_page(page); }
    void scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                   uint8_t right) override {
        DosPc::scroll_up(lines, attribute, top, left, bottom, right);
    }
    void write_char_attribute(uint8_t page, uint8_t character, uint8_t attribute,
                              uint16_t count) override {
        DosPc::write_char_attribute(page, character, attribute, count);
    }
    void set_border(uint8_t bl) override { DosPc::set_border(bl); }
    VideoMode get_video_mode() override { return DosPc::get_video_mode(); }
    void set_all_palette(const uint8_t (&registers)[17]) override {
        DosPc::set_all_palette(registers);
    }
    void load_8x8_font() override { DosPc::load_8x8_font(); }
    uint8_t font_rows_minus_one() override { return DosPc::font_rows_minus_one(); }
    EgaInformation ega_information() override { return DosPc::ega_information(); }
    void select_scan_lines(uint8_t al) override { DosPc::select_scan_lines(al); }
    bool functionality_state() override { return DosPc::functionality_state(); }
    HerculesAnswer hercules_query() override { return DosPc::hercules_query(); }
    bool keystroke_waiting(uint16_t& keystroke) override {
        return DosPc::keystroke_waiting(keystroke);
    }
    uint16_t read_keystroke() override { return DosPc::read_keystroke(); }
    bool enhanced_keystroke_waiting(uint16_t& keystroke) override {
        return DosPc::enhanced_keystroke_waiting(keystroke);
    }
    uint16_t read_enhanced_keystroke() override { return DosPc::read_enhanced_keystroke(); }
    uint16_t equipment() override { return DosPc::equipment(); }
    void direct_console_output(uint8_t character) override {
        DosPc::direct_console_output(character);
    }
    void flush_keyboard() override { DosPc::flush_keyboard(); }
    uint8_t flush_and_read_key() override { return DosPc::flush_and_read_key(); }
    void disk_reset() override { DosPc::disk_reset(); }
    void set_vector(uint8_t number, FarPtr handler) override { DosPc::set_vector(number, handler); }
    uint8_t parse_file_name(uint8_t options, const uint8_t*& text, uint8_t* fcb) override {
        return DosPc::parse_file_name(options, text, fcb);
    }
    DosVersion dos_version() override { return DosPc::dos_version(); }
    uint8_t get_break_checking() override { return DosPc::get_break_checking(); }
    void set_break_checking(uint8_t dl) override { DosPc::set_break_checking(dl); }
    FarPtr get_vector(uint8_t number) override { return DosPc::get_vector(number); }
    DosResult read_handle(uint16_t handle, uint8_t* buffer, uint16_t count) override {
        return DosPc::read_handle(handle, buffer, count);
    }
    DosResult write_handle(uint16_t handle, const uint8_t* buffer, uint16_t count) override {
        return DosPc::write_handle(handle, buffer, count);
    }
    DosResult device_information(uint16_t handle) override {
        return DosPc::device_information(handle);
    }
    DosResult resize_block(uint16_t segment, uint16_t paragraphs) override {
        return DosPc::resize_block(segment, paragraphs);
    }
    DosError load_and_execute(const char* path, const ExecParameters& parameters) override {
        return DosPc::load_and_execute(path, parameters);
    }
    [[noreturn]] void terminate(uint8_t status) override { DosPc::terminate(status); }
    uint16_t extended_error() override { return DosPc::extended_error(); }
    [[noreturn]] void terminate_dos1() override { DosPc::terminate_dos1(); }
    uint8_t peek(uint16_t segment, uint16_t offset) override {
        return DosPc::peek(segment, offset);
    }
    void poke(uint16_t segment, uint16_t offset, uint8_t value) override {
        DosPc::poke(segment, offset, value);
    }
    void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source,
                     uint16_t count) override {
        DosPc::copy_to_far(segment, offset, source, count);
    }
    uint8_t* near(uint16_t offset) override { return DosPc::near(offset); }
    uint16_t psp_segment() override { return DosPc::psp_segment(); }
    uint16_t data_segment() override { return DosPc::data_segment(); }
    uint16_t fixed_data_bytes() override { return DosPc::fixed_data_bytes(); }
    uint8_t* line_storage() override { return DosPc::line_storage(); }
    [[noreturn]] void continue_on_stack(uint16_t stack_top, void (*next)(void*),
                                        void* argument) override {
        DosPc::continue_on_stack(stack_top, next, argument);
    }
    FarPtr code_location(const void* return_address) override {
        return DosPc::code_location(return_address);
    }
    uint8_t in(uint16_t port) override { return DosPc::in(port); }
    void out(uint16_t port, uint8_t value) override { DosPc::out(port, value); }
    void disable_interrupts() override { DosPc::disable_interrupts(); }
    void enable_interrupts() override { DosPc::enable_interrupts(); }
    FarPtr handler_entry(Handler handler) override { return DosPc::handler_entry(handler); }
    void set_handlers(Handlers* handlers) override { DosPc::set_handlers(handlers); }
};

static_assert(!__is_abstract(InterfaceCheck), "DosPc lacks a service of the machine interface");

}  // namespace
}  // namespace corvane::dos
