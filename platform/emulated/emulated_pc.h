// A small PC of our own under the core: 1 MiB of RAM with the IVT, the BIOS
// data area, the PSP, the environment block, the program's data segment and
// text video memory; a video BIOS for modes 0-3 and 7 on MDA, Hercules, CGA,
// EGA and VGA; a keyboard buffer of BIOS words; ports; and a DOS with a memory
// arena, vectors, handles 0 and 1, FCB parsing and load-and-execute through a
// hook. Tests configure it, run a whole program on it and look at it
// afterwards; the POSIX host wires it to the real world.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace corvane::emulated {

enum class AdapterKind : uint8_t {
    mda,
    hercules,
    cga,
    ega_colour,      // EGA with a CGA-class colour display
    ega_monochrome,  // EGA with a monochrome display
    ega_enhanced,    // EGA with an enhanced colour display
    vga,
};

// What a DOS handle (0 or 1) is connected to.
struct Device {
    enum class Kind : uint8_t {
        console,  // CON: reads the keyboard, writes through the BIOS teletype
        file,     // reads from input, writes append to output
        nul,      // a character device that is not the console
        failing,  // a character device whose every read and write raises a critical error
        host,     // the host's own file or device, through read and write below
    };
    Kind kind = Kind::console;
    std::string input;             // file: the bytes that reads return
    uint8_t critical_code = 0x0A;  // failing: the error code DOS hands INT 24h
    bool character_device = true;  // failing: bit 15 of the device attributes
    // host: what DOS function 44h reports, and the transfers (bytes moved, or
    // -1 for a failure that DOS reports as a critical error with critical_code).
    uint16_t host_information = 0;
    std::function<int(uint8_t* buffer, uint16_t count)> host_read;
    std::function<int(const uint8_t* buffer, uint16_t count)> host_write;

    static Device console() { return {}; }
    static Device file(std::string bytes = {}) {
        Device d;
        d.kind = Kind::file;
        d.input = std::move(bytes);
        d.critical_code = 0;
        d.character_device = false;
        return d;
    }
    static Device nul() {
        Device d;
        d.kind = Kind::nul;
        d.critical_code = 0;
        return d;
    }
    static Device failing(uint8_t code = 0x0A) {
        Device d;
        d.kind = Kind::failing;
        d.critical_code = code;
        return d;
    }
};

class EmulatedPc;

// A scroll of the active page (INT 10h function 06h, or the teletype's), rows
// and columns from 0, inclusive.
struct ScrollEvent {
    uint8_t lines = 0;  // 0: the whole window is blanked
    uint8_t attribute = 0;
    uint8_t top = 0, left = 0, bottom = 0, right = 0;
};

// What the program asked load-and-execute to run.
struct ExecRequest {
    std::string path;                 // the file name, as given
    std::string command_tail;         // the count byte's worth of text, without the count and 0Dh
    uint8_t tail_count = 0;           // the count byte
    std::vector<uint8_t> tail_bytes;  // the whole tail as laid out (count .. 0Dh)
    std::vector<uint8_t> fcb1, fcb2;  // 16 bytes each
    uint16_t environment_segment = 0;
    uint16_t program_block_paragraphs = 0;  // the program's block while the child runs
    bool break_pending = false;             // what the interpreter's first break check finds
};

// What the interpreter did: its DOS error when it could not be started
// (file_not_found for a file that does not exist, not_enough_memory), else none.
using ExecHook = std::function<DosError(EmulatedPc& pc, const ExecRequest& request)>;

struct Config {
    AdapterKind adapter = AdapterKind::vga;
    uint8_t video_mode = 3;     // the mode found at start-up (text or graphics)
    uint8_t rows = 25;          // rows of the mode found (43, 50 where the adapter has them)
    uint8_t cursor_row = 0;     // found, from 0
    uint8_t cursor_column = 0;  // found, from 0
    uint16_t cursor_shape = 0x0607;
    uint8_t page = 0;
    std::vector<std::string> screen;  // text already on the found page, row by row from row 0

    uint8_t model = 0xFC;           // F000:FFFEh
    bool enhanced_keyboard = true;  // bit 4 of 0040:0096h
    bool coprocessor = false;       // bit 1 of the equipment word

    uint8_t dos_major = 5;
    uint8_t dos_minor = 0;
    uint8_t break_checking = 0;     // DOS's Ctrl-Break checking when the program starts
    uint8_t interrupt_mask = 0xB8;  // the interrupt controller's mask register (port 21h)
    uint8_t drives = 3;             // drives A: to C: exist (file name parsing checks the letter)
    // What function 59h reports; 0: what DOS would, that is 0 until a
    // critical error and then 13h plus that error's code.
    uint16_t extended_error = 0;
    uint16_t memory_kb = 640;  // conventional memory: the arena ends at memory_kb * 64 paragraphs
    uint16_t resident_paragraphs = 0x0800;     // what DOS itself holds below the program
    uint16_t program_paragraphs = 0x0100;      // code of the program image, after the PSP
    uint16_t fixed_data_bytes = 0x1000;        // fixed data at the start of the data segment
    uint16_t interpreter_paragraphs = 0x0200;  // what load-and-execute needs for the child

    std::vector<std::string> environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
    std::string command_tail;  // the bytes DOS stores at PSP 81h, the blank after the name included
    bool keep_tail_unterminated = false;  // no 0Dh at the end: the tail runs to PSP FFh

    Device standard_input = Device::console();
    Device standard_output = Device::console();

    // Keystrokes in chunks: chunk 0 is typed before the program starts; each
    // further chunk arrives when the program finds the keyboard empty.
    std::vector<std::vector<uint16_t>> keys;

    ExecHook exec;  // default: the interpreter runs and returns at once

    // Where keystrokes come from once the chunks above are used up (the POSIX
    // host's terminal). Asked when the BIOS buffer is empty: appends the
    // keystrokes that have arrived, without waiting when wait is false and
    // until one arrives when wait is true; returns false when no key can ever
    // come (the run then ends as keys_exhausted). A read waits; so does a
    // check that follows a check with nothing changed in between, for then the
    // program does nothing but wait for a key.
    std::function<bool(std::vector<uint16_t>& keys, bool wait)> key_source;

    // ---- For a host that shows this machine's screen on a real display.
    // Called just before the active page scrolls (lines 0 blanks the window),
    // with the window already clipped to the screen, so that the host can show
    // what was there before moving it; and just before the machine beeps.
    // True from before_scroll: the display has scrolled the window itself, so
    // the cells the scroll moves and blanks are not noted as written.
    std::function<bool(const ScrollEvent& scroll)> before_scroll;
    std::function<void()> before_beep;
};

// How a run ended.
struct Ending {
    enum class Kind : uint8_t {
        terminated,       // DOS function 4Ch
        terminated_dos1,  // INT 20h
        keys_exhausted,   // the program waited for a key after the last chunk
    };
    Kind kind = Kind::terminated;
    uint8_t status = 0;
};

// Thrown by terminate; the harness and the POSIX host catch it.
struct ProgramEnded {
    Ending ending;
};

// A program's entry on the machine: it ends through terminate (or DOS 1's
// terminate), never by returning.
using Entry = void (*)(Pc& pc);

class EmulatedPc final : public Pc {
public:
    explicit EmulatedPc(Config config);
    ~EmulatedPc();
    // One machine, one state: a copy would share it.
    EmulatedPc(const EmulatedPc&) = delete;
    EmulatedPc& operator=(const EmulatedPc&) = delete;

    // Runs the program from its entry to its end. code_location names a
    // return address by its distance from entry.
    Ending run(Entry entry);

    // ---- What a test looks at. Rows and columns from 0, as the BIOS and the
    // host count them.
    std::string row_text(int row) const;  // the W characters of a row of the active page
    uint8_t attribute_at(int row, int column) const;
    uint8_t character_at(int row, int column) const;
    std::string attribute_row(int row) const;  // two capital hex digits per cell: "071E..."
    // The active page of a text mode as video memory holds it: row by row,
    // a character and an attribute byte per cell.
    const uint8_t* page_cells() const;
    int columns() const;
    int rows() const;
    uint8_t current_mode() const;
    uint8_t active_page() const;
    // The cursor as the BIOS keeps it for the active page.
    int cursor_row() const;
    int cursor_column() const;
    uint16_t cursor_shape() const;  // the shape last set with function 01h (or by a mode set since)
    bool cursor_visible() const;

    // The cells of the active page written since the last call (by any
    // means: the BIOS, the teletype, a scroll, a mode set, a page selected,
    // memory written directly; also where a cell stays as it was), each once
    // as row * columns + column from 0, in ascending order. The record starts
    // empty (the screen found is not written) and is emptied by the call;
    // writes to other pages are dropped.
    void take_written_cells(std::vector<int>& cells);

    const std::string& standard_output() const;       // bytes written to a file on handle 1
    const std::vector<uint16_t>& shapes_set() const;  // every function 01h call
    const std::vector<uint8_t>& borders_set() const;  // every function 0Bh call (BL)
    int palette_calls() const;                        // function 10h/02h calls, on any adapter
    const uint8_t* last_palette() const;              // 17 bytes, null before any call
    const std::vector<std::pair<uint16_t, uint8_t>>& port_writes() const;
    int beeps() const;  // 07h through DOS function 06h
    int mode_sets() const;
    const std::vector<ExecRequest>& execs() const;
    int keys_left() const;  // keystrokes not yet read
    // Calls of the services that change the machine, counted: equal counts
    // mean that nothing, the screen included, has changed in between.
    uint64_t changes() const;
    FarPtr vector(uint8_t number) const;
    uint32_t far_dword(uint16_t segment, uint16_t offset) const;
    uint16_t program_block_paragraphs() const;  // the program's block size now
    uint16_t largest_free_paragraphs() const;
    bool arena_consistent() const;
    uint8_t break_checking() const;
    // What DOS's break check would find at a program's next DOS call: the
    // console driver holding a 03h from a Ctrl-Break, or the BIOS's break flag.
    bool dos_break_pending() const;
    uint8_t interrupt_mask() const;  // port 21h
    bool interrupts_enabled() const;
    int disk_resets() const;       // function 0Dh calls
    int keyboard_flushes() const;  // function 0Ch calls (either form)

    // Raises interrupt 00h or 04h as the processor would. A vector that leads
    // into the program calls its handler (which does not return); any other
    // vector is taken to be the BIOS's or DOS's own and the call returns false.
    bool raise_interrupt(uint8_t number);

    // ---- For an exec hook: what an interpreter does to the machine.
    void teletype(uint8_t character);  // write through the BIOS teletype at the cursor
    void teletype(const std::string& text);
    void move_cursor(int row, int column);  // from 0

    // ---- The Pc interface.
    [[noreturn]] void continue_on_stack(uint16_t stack_top, void (*next)(void*),
                                        void* argument) override;
    uint8_t* line_storage() override;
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
    bool keystroke_waiting(uint16_t& keystroke) override;
    uint16_t read_keystroke() override;
    bool enhanced_keystroke_waiting(uint16_t& keystroke) override;
    uint16_t read_enhanced_keystroke() override;
    uint16_t equipment() override;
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
    DosError load_and_execute(const char* path, const ExecParameters& parameters) override;
    [[noreturn]] void terminate(uint8_t status) override;
    uint16_t extended_error() override;
    [[noreturn]] void terminate_dos1() override;
    uint8_t peek(uint16_t segment, uint16_t offset) override;
    void poke(uint16_t segment, uint16_t offset, uint8_t value) override;
    void copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source,
                     uint16_t count) override;
    uint8_t* near(uint16_t offset) override;
    uint16_t psp_segment() override;
    uint16_t data_segment() override;
    uint16_t fixed_data_bytes() override;
    FarPtr handler_entry(Handler handler) override;
    void set_handlers(Handlers* handlers) override;
    FarPtr code_location(const void* return_address) override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    void disable_interrupts() override;
    void enable_interrupts() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace corvane::emulated
