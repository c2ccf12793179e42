// The machine under Corvane: every BIOS, DOS, memory, port and interrupt
// service the program uses, named after the service. The core talks to the
// world only through this interface; the emulated PC, the POSIX host and the
// real DOS build each provide it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

// Marks a function that can run only before the first command: on a machine
// that gives the program's code back for the time of the command (CORVANE.COM)
// it is not kept, even where code that runs afterwards could call it. What
// it guards must make sure the call cannot come after the command.
#ifndef CORVANE_BEFORE_COMMAND
#define CORVANE_BEFORE_COMMAND
#endif
// The same for constant data (a text) that only such code reads.
#ifndef CORVANE_BEFORE_COMMAND_DATA
#define CORVANE_BEFORE_COMMAND_DATA
#endif

// A real-mode far address.
struct FarPtr {
    uint16_t offset = 0;
    uint16_t segment = 0;
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// The program's own interrupt entry points, which the core puts into vectors.
enum class Handler : uint8_t {
    DivideError,    // INT 00h
    Overflow,       // INT 04h
    CriticalError,  // INT 24h
    FloatingPoint,  // INT 34h to 3Dh, and 02h with a coprocessor
    Break,          // INT 23h: Ctrl-C and Ctrl-Break found by DOS
    BreakKey,       // INT 1Bh: the BIOS's call on a Ctrl-Break key press
};

// What DOS hands the critical-error handler (INT 24h).
struct CriticalError {
    uint8_t ah = 0;     // bit 7 clear: disk error
    uint8_t drive = 0;  // AL: drive (0 = A) for disk errors
    uint8_t code = 0;   // DI low byte: the error code
    // Word 4 of the device header at BP:SI; bit 15 = character device.
    uint16_t device_attributes = 0;
};

// The code the machine calls when one of the program's vectors is raised.
class Handlers {
public:
    [[noreturn]] virtual void divide_error() = 0;  // INT 00h
    [[noreturn]] virtual void overflow() = 0;      // INT 04h
    // INT 24h. Returns only to answer "ignore" (AL = 0); otherwise the DOS call
    // is abandoned and the program ends through its failure report.
    virtual uint8_t critical_error(const CriticalError& error) = 0;

protected:
    ~Handlers() = default;
};

// DOS's error codes, as a call that fails returns them in AX: the ones that
// Corvane's machines give and the program tells apart. Any other code DOS
// returns is carried as it is.
enum class DosError : uint16_t {
    none = 0,                // the call succeeded
    file_not_found = 2,      // load and execute: no such program
    access_denied = 5,       // load and execute: the file cannot be run
    invalid_handle = 6,      // a handle that is not open
    arena_destroyed = 7,     // the memory control blocks are damaged
    not_enough_memory = 8,   // resize: BX holds the largest block DOS offers
    invalid_block = 9,       // resize: the segment is no block's
    bad_format = 11,         // load and execute: not a program
    general_failure = 0x1F,  // a device failed the transfer (a critical error)
};

// The result of a DOS call that can fail; value is AX (bytes moved, device
// information) or BX (the largest block function 4Ah offers).
struct DosResult {
    DosError error = DosError::none;
    uint16_t value = 0;
};

// Parameter block of load and execute, with its far pointers given as
// pointers into the program's data; the machine lays out the real block.
struct ExecParameters {
    uint16_t environment_segment = 0;  // 0: a copy of the program's environment
    const uint8_t* command_tail = nullptr;
    const uint8_t* fcb1 = nullptr;  // 16 bytes each
    const uint8_t* fcb2 = nullptr;
};

class Pc {
public:
    // ---- Video BIOS, INT 10h. Rows and columns are counted from 0 here.
    struct VideoMode {
        uint8_t mode = 0;
        uint8_t columns = 0;
        uint8_t page = 0;
    };
    struct CursorState {
        uint8_t row = 0;
        uint8_t column = 0;
        uint16_t shape = 0;  // CH = start scan line, CL = end scan line
    };
    struct EgaInformation {
        bool present = false;  // BL came back other than 10h
        uint8_t mono = 0;      // BH: 0 colour display, 1 monochrome
        uint8_t memory = 0;    // BL
        uint8_t switches = 0;  // CL: switch settings
    };
    struct HerculesAnswer {
        uint8_t dh = 0;
        uint8_t dl = 0xFF;  // stays FFh where no Hercules adapter answers
    };

    // clang-format off
    virtual void set_video_mode(uint8_t mode) = 0;                                    // 00h
    virtual void set_cursor_shape(uint16_t shape) = 0;                                // 01h
    virtual void set_cursor_position(uint8_t page, uint8_t row, uint8_t column) = 0;  // 02h
    virtual CursorState read_cursor(uint8_t page) = 0;                                // 03h
    virtual void select_page(uint8_t page) = 0;                                       // 05h
    virtual void scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                           uint8_t bottom, uint8_t right) = 0;                         // 06h
    virtual void write_char_attribute(uint8_t page, uint8_t character, uint8_t attribute,
                                      uint16_t count) = 0;                             // 09h
    virtual void set_border(uint8_t bl) = 0;                                          // 0Bh, BH = 0
    virtual VideoMode get_video_mode() = 0;                                           // 0Fh
    virtual void set_all_palette(const uint8_t (&registers)[17]) = 0;                 // 10h/02h
    virtual void load_8x8_font() = 0;                                                 // 11h/12h
    virtual uint8_t font_rows_minus_one() = 0;                                        // 11h/30h: DL
    virtual EgaInformation ega_information() = 0;                                     // 12h/BL=10h
    virtual void select_scan_lines(uint8_t al) = 0;  // 12h/BL=30h: 0 = 200, 1 = 350, 2 = 400
    virtual bool functionality_state() = 0;          // 1Bh: true when AL came back 1Bh
    virtual HerculesAnswer hercules_query() = 0;     // EFh, DL preset to FFh
    // clang-format on

    // ---- Keyboard BIOS, INT 16h. A keystroke is (scan code << 8) | character.
    virtual bool keystroke_waiting(uint16_t& keystroke) = 0;           // 01h
    virtual uint16_t read_keystroke() = 0;                             // 00h
    virtual bool enhanced_keystroke_waiting(uint16_t& keystroke) = 0;  // 11h
    virtual uint16_t read_enhanced_keystroke() = 0;                    // 10h

    // ---- Equipment, INT 11h.
    virtual uint16_t equipment() = 0;

    // ---- Storage for before the first command: line_storage_bytes bytes of
    // the program's data that only code running before the first command
    // uses (the line input's buffers). CORVANE.COM keeps them where its
    // memory goes back to DOS for the command.
    static constexpr uint16_t line_storage_bytes = 272;
    virtual uint8_t* line_storage() = 0;

    // ---- The program's stack.
    // Goes on with next(argument) on the stack whose top is stack_top in the
    // data area; every frame of the stack in use before is left behind for
    // good, and next never returns. The hand-off goes on so, on a small stack
    // of its own, so that the memory behind that stack can go back to DOS.
    [[noreturn]] virtual void continue_on_stack(uint16_t stack_top, void (*next)(void*),
                                                void* argument) = 0;

    // ---- DOS, INT 21h.
    struct DosVersion {
        uint8_t major = 0;  // AL
        uint8_t minor = 0;  // AH
    };
    // clang-format off
    virtual void direct_console_output(uint8_t character) = 0;  // 06h, DL never FFh
    virtual void flush_keyboard() = 0;                          // 0Ch, AL = 00h
    virtual uint8_t flush_and_read_key() = 0;                   // 0Ch, AL = 07h
    virtual void disk_reset() = 0;                              // 0Dh
    virtual void set_vector(uint8_t number, FarPtr handler) = 0;  // 25h
    // 29h: parses at text, which moves behind what was parsed; returns AL.
    virtual uint8_t parse_file_name(uint8_t options, const uint8_t*& text, uint8_t* fcb) = 0;
    virtual DosVersion dos_version() = 0;                       // 30h
    virtual uint8_t get_break_checking() = 0;                   // 33h/00h: DL
    virtual void set_break_checking(uint8_t dl) = 0;            // 33h/01h
    virtual FarPtr get_vector(uint8_t number) = 0;              // 35h
    virtual DosResult read_handle(uint16_t handle, uint8_t* buffer, uint16_t count) = 0;         // 3Fh
    virtual DosResult write_handle(uint16_t handle, const uint8_t* buffer, uint16_t count) = 0;  // 40h
    virtual DosResult device_information(uint16_t handle) = 0;  // 44h/00h: DX
    virtual DosResult resize_block(uint16_t segment, uint16_t paragraphs) = 0;  // 4Ah: BX on error 8
    // 4Bh/00h: runs the program named by path (NUL-terminated); none when the
    // program ran and ended.
    virtual DosError load_and_execute(const char* path, const ExecParameters& parameters) = 0;
    [[noreturn]] virtual void terminate(uint8_t status) = 0;  // 4Ch
    virtual uint16_t extended_error() = 0;                    // 59h, BX = 0: AX
    [[noreturn]] virtual void terminate_dos1() = 0;           // INT 20h
    // clang-format on

    // ---- Memory. Far memory by segment and offset; the program's own data
    // segment as ordinary pointers.
    virtual uint8_t peek(uint16_t segment, uint16_t offset) = 0;
    virtual void poke(uint16_t segment, uint16_t offset, uint8_t value) = 0;
    virtual void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source,
                             uint16_t count) = 0;
    uint16_t peek16(uint16_t segment, uint16_t offset) {
        return uint16_t(peek(segment, offset) | (peek(segment, uint16_t(offset + 1)) << 8));
    }
    void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
        poke(segment, offset, uint8_t(value));
        poke(segment, uint16_t(offset + 1), uint8_t(value >> 8));
    }
    // The program's data segment at offset: fixed data, stack, string space.
    virtual uint8_t* near(uint16_t offset) = 0;

    // ---- The program image as loaded.
    virtual uint16_t psp_segment() = 0;
    virtual uint16_t data_segment() = 0;
    virtual uint16_t fixed_data_bytes() = 0;  // offset where the stack may begin
    virtual FarPtr handler_entry(Handler handler) = 0;
    virtual void set_handlers(Handlers* handlers) = 0;
    // A stable segment:offset naming the code at return_address.
    virtual FarPtr code_location(const void* return_address) = 0;

    // ---- Ports and the interrupt flag.
    virtual uint8_t in(uint16_t port) = 0;
    virtual void out(uint16_t port, uint8_t value) = 0;
    virtual void disable_interrupts() = 0;  // CLI
    virtual void enable_interrupts() = 0;   // STI

protected:
    ~Pc() = default;
};

}  // namespace corvane
