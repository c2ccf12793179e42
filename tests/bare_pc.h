// A machine with nothing but a data segment, DOS's direct console output and
// termination, for tests of the services that need no more than that.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace corvane::testing {

struct Ended {
    uint8_t status = 0;
};

class BarePc final : public Pc {
public:
    // 1 MiB, real-mode addresses.
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x100000);
    std::string console_output;      // what DOS function 06h wrote
    std::string exec_path;           // what load-and-execute was asked to run
    std::vector<uint8_t> exec_tail;  // its command tail, count to 0Dh
    DosError exec_error = DosError::none;
    bool interrupts_on = true;
    uint8_t break_checking = 0;
    std::function<void()> on_disk_reset;  // what DOS meets while it resets the disks
    // The calls that take and give back the machine, in order: "4A 1100",
    // "33 01", "25 1C", "01 0707", "03", "29", "4B", "cli", "sti".
    std::vector<std::string> trace;
    std::vector<uint8_t> vectors_set_with_interrupts_on;

    void set_video_mode(uint8_t) override {}
    void set_cursor_shape(uint16_t shape) override { note("01", shape, 4); }
    void set_cursor_position(uint8_t, uint8_t, uint8_t) override {}
    CursorState read_cursor(uint8_t) override {
        note("03");
        return {};
    }
    void select_page(uint8_t) override {}
    void scroll_up(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void write_char_attribute(uint8_t, uint8_t, uint8_t, uint16_t) override {}
    void set_border(uint8_t) override {}
    VideoMode get_video_mode() override { return {3, 80, 0}; }
    void set_all_palette(const uint8_t (&)[17]) override {}
    void load_8x8_font() override {}
    uint8_t font_rows_minus_one() override { return 24; }
    EgaInformation ega_information() override { return {}; }
    void select_scan_lines(uint8_t) override {}
    bool functionality_state() override { return false; }
    HerculesAnswer hercules_query() override { return {}; }
    bool keystroke_waiting(uint16_t&) override { return false; }
    uint16_t read_keystroke() override { return 0; }
    bool enhanced_keystroke_waiting(uint16_t&) override { return false; }
    uint16_t read_enhanced_keystroke() override { return 0; }
    uint16_t equipment() override { return 0; }
    void direct_console_output(uint8_t character) override {
        console_output.push_back(char(character));
    }
    void flush_keyboard() override {}
    uint8_t flush_and_read_key() override { return 0; }
    void disk_reset() override {
        if (on_disk_reset) on_disk_reset();
    }
    void set_vector(uint8_t number, FarPtr) override {
        if (interrupts_on) vectors_set_with_interrupts_on.push_back(number);
        note("25", number, 2);
    }
    uint8_t parse_file_name(uint8_t, const uint8_t*&, uint8_t*) override {
        note("29");
        return 0;
    }
    DosVersion dos_version() override { return {5, 0}; }
    uint8_t get_break_checking() override { return break_checking; }
    void set_break_checking(uint8_t dl) override {
        break_checking = dl;
        note("33", dl, 2);
    }
    FarPtr get_vector(uint8_t) override { return {}; }
    DosResult read_handle(uint16_t, uint8_t*, uint16_t) override { return {}; }
    DosResult write_handle(uint16_t, const uint8_t*, uint16_t count) override {
        return {DosError::none, count};
    }
    DosResult device_information(uint16_t) override { return {DosError::none, 0x80D3}; }
    // Any size but the whole of memory is granted.
    DosResult resize_block(uint16_t, uint16_t paragraphs) override {
        note("4A", paragraphs, 4);
        return paragraphs == 0xFFFF ? DosResult{DosError::not_enough_memory, 0} : DosResult{};
    }
    DosError load_and_execute(const char* path, const ExecParameters& parameters) override {
        note("4B");
        exec_path = path;
        exec_tail.assign(parameters.command_tail,
                         parameters.command_tail + 2 + parameters.command_tail[0]);
        return exec_error;
    }
    [[noreturn]] void terminate(uint8_t status) override { throw Ended{status}; }
    uint8_t line_buffers[line_storage_bytes] = {};
    uint8_t* line_storage() override { return line_buffers; }
    // A plain call, as on the emulated PC.
    [[noreturn]] void continue_on_stack(uint16_t, void (*next)(void*), void* argument) override {
        next(argument);
        throw std::logic_error("the program came back to a stack it had left");
    }
    uint16_t extended_error() override { return 0; }
    [[noreturn]] void terminate_dos1() override { throw Ended{0}; }
    static uint32_t linear(uint16_t segment, uint16_t offset) {
        return ((uint32_t(segment) << 4) + offset) & 0xFFFFF;
    }
    uint8_t peek(uint16_t segment, uint16_t offset) override {
        return memory[linear(segment, offset)];
    }
    void poke(uint16_t segment, uint16_t offset, uint8_t value) override {
        memory[linear(segment, offset)] = value;
    }
    void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source,
                     uint16_t count) override {
        for (uint16_t i = 0; i < count; ++i) poke(segment, uint16_t(offset + i), source[i]);
    }
    uint8_t* near(uint16_t offset) override { return &memory[linear(data_segment(), offset)]; }
    uint16_t psp_segment() override { return 0x1000; }
    uint16_t data_segment() override { return 0x2000; }
    uint16_t fixed_data_bytes() override { return 0x100; }
    FarPtr handler_entry(Handler) override { return {}; }
    void set_handlers(Handlers*) override {}
    FarPtr code_location(const void*) override { return {0x0042, 0x1234}; }
    uint8_t in(uint16_t) override { return 0; }
    void out(uint16_t, uint8_t) override {}
    void disable_interrupts() override {
        interrupts_on = false;
        note("cli");
    }
    void enable_interrupts() override {
        interrupts_on = true;
        note("sti");
    }

private:
    void note(const char* call, unsigned value = 0, int digits = 0) {
        std::string entry = call;
        if (digits > 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " %0*X", digits, value);
            entry += hex;
        }
        trace.push_back(entry);
    }
};

}  // namespace corvane::testing
