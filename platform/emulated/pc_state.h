// The emulated PC's insides, shared by the files that implement its services.
// Most of the machine lives where a real PC keeps it: the IVT, the BIOS data
// area, the memory arena, the PSP and video memory are all bytes of ram, so a
// program that reads or pokes them directly sees what the services see.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/emulated/emulated_pc.h"

namespace corvane::emulated {

// Offsets in the BIOS data area (segment 0040h).
namespace bda {
inline constexpr uint16_t segment = 0x0040;
inline constexpr uint16_t equipment = 0x10;
inline constexpr uint16_t keyboard_head = 0x1A;
inline constexpr uint16_t keyboard_tail = 0x1C;
inline constexpr uint16_t video_mode = 0x49;
inline constexpr uint16_t columns = 0x4A;
inline constexpr uint16_t page_size = 0x4C;
inline constexpr uint16_t page_offset = 0x4E;
inline constexpr uint16_t cursor_positions = 0x50;  // 8 words: low byte column, high byte row
inline constexpr uint16_t cursor_shape = 0x60;      // low byte end line, high byte start line
inline constexpr uint16_t active_page = 0x62;
inline constexpr uint16_t crtc_port = 0x63;
inline constexpr uint16_t rows_minus_one = 0x84;
inline constexpr uint16_t character_height = 0x85;
inline constexpr uint16_t ega_information = 0x87;
inline constexpr uint16_t ega_switches = 0x88;
inline constexpr uint16_t keyboard_flags_3 = 0x96;  // bit 4: enhanced keyboard
inline constexpr uint16_t break_flag = 0x71;        // bit 7: Ctrl-Break pressed
}  // namespace bda

// Vector 1Bh as DOS leaves it: MS-DOS's console driver takes the BIOS's
// Ctrl-Break call to hold a 03h for its next read.
inline constexpr FarPtr console_break_handler = {0x1000 + 0x1B * 4, 0x0070};

// An MCB's fields, at offset 0 of the paragraph below the block.
namespace mcb {
inline constexpr uint16_t signature = 0;  // 'M', or 'Z' for the last block
inline constexpr uint16_t owner = 1;      // PSP segment of the owner; 0 = free
inline constexpr uint16_t size = 3;       // paragraphs of the block
}  // namespace mcb

// Memory the system hands out zeroed (a large calloc is fresh pages), left as
// it is rather than zeroed again, so that the machine's 1 MiB costs only the
// pages it touches: a short run starts sooner.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(std::size_t n) {
        void* memory = std::calloc(n, sizeof(T));
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t) { std::free(memory); }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        if constexpr (sizeof...(Arguments) > 0)
            ::new (place) U(std::forward<Arguments>(arguments)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

struct EmulatedPc::State {
    Config config;
    std::vector<uint8_t, ZeroedAllocator<uint8_t>> ram;  // 1 MiB, zeroed
    Handlers* handlers = nullptr;
    Entry program_entry = nullptr;  // what run runs: the anchor of code_location

    // The program image.
    uint16_t arena_start = 0;  // the first MCB
    uint16_t environment = 0;
    uint16_t psp = 0;
    uint16_t data = 0;
    uint16_t memory_top = 0;  // first segment above conventional memory

    // Video: what the BIOS data area does not hold.
    uint8_t rows = 25;          // text rows of the mode in use
    uint16_t scan_lines = 400;  // VGA: the selection for the next mode set
    int mode_sets = 0;
    std::vector<uint16_t> shapes_set;
    std::vector<uint8_t> borders_set;
    // Video memory the program wrote since the host last caught up: a flag
    // per cell of the video window (B000:0000 to BFFF:FFFF) and the cells
    // flagged, so that catching up costs what was written, not the screen.
    // Every write counts, also one that leaves a cell as it was. A mode set
    // that clears the window writes every cell at once: it is one mark, and
    // catching up then takes the cells of the page shown, not the window's.
    static constexpr uint32_t video_window = 0xB0000;
    static constexpr uint32_t video_window_bytes = 0x10000;
    uint64_t written_flags[video_window_bytes / 2 / 64] = {};  // a bit per cell
    std::vector<uint32_t> written_cells;                       // from B000:0000, in cells
    bool window_written = false;                               // every cell since the last catch-up
    int palette_calls = 0;
    bool palette_set = false;
    uint8_t palette[17] = {};

    // Keyboard.
    std::deque<uint16_t> buffer;    // the BIOS keyboard buffer, oldest first
    size_t next_chunk = 1;          // the next chunk of config.keys to arrive
    bool saw_empty = false;         // a check has answered "none" since the last arrival
    uint64_t changes_at_check = 0;  // changes when the keyboard was last checked
    int keyboard_flushes = 0;

    // DOS.
    uint8_t break_checking = 0;
    std::string written[2];        // bytes written to a file on handle 0 and 1
    size_t read_position[2] = {};  // file input consumed on handle 0 and 1
    std::string console_line;      // the rest of a line read from CON
    // What the console driver holds back for its next read: 03h once its
    // INT 1Bh handler has met a Ctrl-Break; 0 for none.
    uint8_t console_held = 0;
    uint16_t critical_extended_error = 0;
    int beeps = 0;
    int disk_resets = 0;
    std::vector<ExecRequest> execs;

    // Ports and the interrupt flag.
    std::vector<std::pair<uint16_t, uint8_t>> port_writes;
    uint8_t interrupt_mask = 0;
    bool interrupts_enabled = true;
    uint8_t status_toggle = 0;  // the retrace bits of the CGA status port
    uint8_t crtc_index = 0;
    uint8_t crtc[32] = {};

    uint8_t line_storage[Pc::line_storage_bytes] = {};  // program_stack.cpp

    // Calls of the services that change the machine (its memory, screen,
    // keyboard, devices or ports). A check for a key with none counted since
    // the last one is a program doing nothing but waiting for a key.
    uint64_t changes = 0;

    explicit State(Config c);

    // ---- Memory (memory.cpp).
    uint8_t& at(uint16_t segment, uint16_t offset) {
        return ram[(uint32_t(segment) * 16 + offset) & 0xFFFFF];
    }
    uint16_t word(uint16_t segment, uint16_t offset) {
        return uint16_t(at(segment, offset) | at(segment, uint16_t(offset + 1)) << 8);
    }
    void set_word(uint16_t segment, uint16_t offset, uint16_t value) {
        at(segment, offset) = uint8_t(value);
        at(segment, uint16_t(offset + 1)) = uint8_t(value >> 8);
    }
    uint8_t& bios(uint16_t offset) { return at(bda::segment, offset); }
    uint16_t bios_word(uint16_t offset) { return word(bda::segment, offset); }
    void set_bios_word(uint16_t offset, uint16_t value) { set_word(bda::segment, offset, value); }
    FarPtr vector(uint8_t number) {
        return {word(0, uint16_t(number * 4)), word(0, uint16_t(number * 4 + 2))};
    }
    bool leads_to(uint8_t number, Handler handler);
    // A byte of RAM written: noted when it lies in the video window.
    void note_written(uint32_t address) {
        if (address - video_window >= video_window_bytes || window_written) return;
        note_cell((address - video_window) / 2);
    }
    // Bytes from address on: every cell they touch.
    void note_written(uint32_t address, uint32_t bytes) {
        if (bytes == 0 || window_written || address + bytes <= video_window ||
            address >= video_window + video_window_bytes)
            return;
        const uint32_t first = std::max(address, video_window);
        const uint32_t end = std::min(address + bytes, video_window + video_window_bytes);
        for (uint32_t cell = (first - video_window) / 2; cell < (end - video_window + 1) / 2;
             ++cell)
            note_cell(cell);
    }
    // A cell of the window (counted from B000:0000) written.
    void note_cell(uint32_t cell) {
        const uint64_t bit = uint64_t(1) << (cell % 64);
        if (written_flags[cell / 64] & bit) return;
        written_flags[cell / 64] |= bit;
        written_cells.push_back(cell);
    }
    void forget_written();  // nothing written since
    void lay_out_program();

    // ---- Video BIOS (video_bios.cpp, teletype.cpp).
    bool ega_class() const;  // EGA or VGA
    bool monochrome_mode() const;
    bool text_mode() const;
    uint8_t mode() { return bios(bda::video_mode); }
    uint8_t columns() { return bios(bda::columns); }
    uint8_t page() { return bios(bda::active_page); }
    uint16_t video_segment() { return monochrome_mode() ? 0xB000 : 0xB800; }
    uint32_t video_bytes() const;  // the size of the text video window
    uint8_t page_count();
    uint32_t cell_address(uint8_t page, uint8_t row, uint8_t column);
    void set_cursor(uint8_t page, uint8_t row, uint8_t column);
    uint8_t cursor_row(uint8_t page) {
        return uint8_t(bios_word(uint16_t(bda::cursor_positions + 2 * page)) >> 8);
    }
    uint8_t cursor_column(uint8_t page) {
        return uint8_t(bios_word(uint16_t(bda::cursor_positions + 2 * page)));
    }
    void apply_mode(uint8_t mode, uint8_t rows, bool clear);
    void set_text_rows(uint8_t text_rows);
    void scroll(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right);
    void teletype(uint8_t character);

    // ---- Keyboard BIOS (keyboard_bios.cpp).
    bool check_key(bool enhanced, uint16_t& keystroke);
    uint16_t read_key(bool enhanced);
    bool arrive(bool wait);  // the next chunk, or what the key source has
    // Keystrokes into the buffer; a Ctrl-Break among them also sets bit 7
    // of 0040:0071h and raises INT 1Bh, as the BIOS's keyboard interrupt does.
    void type(const std::vector<uint16_t>& keystrokes);
    void drop_standard_only_unreadable();
    int keys_left() const;

    // ---- DOS (dos_console.cpp, dos_handles.cpp, dos_arena.cpp).
    void break_key();            // INT 1Bh, raised by the BIOS on Ctrl-Break
    uint8_t console_read_key();  // one character from CON, without echo
    bool break_pending();        // what DOS's break check would find now
    Device& device(uint16_t handle) {
        return handle == 0 ? config.standard_input : config.standard_output;
    }
    // Raises a critical error for a failing device; true when the handler
    // answered "ignore" and the call goes on as if it had succeeded.
    bool critical_error(const Device& device, bool write);
    void console_write(uint8_t character, bool cooked);
    DosResult read(uint16_t handle, uint8_t* bytes, uint16_t count);
    DosResult write(uint16_t handle, const uint8_t* bytes, uint16_t count);
    uint16_t largest_free();
    bool consistent();
    DosError resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest);
};

}  // namespace corvane::emulated
