// The machine as DOS hands it to the program: RAM with the IVT, the BIOS data
// area and the model byte; the memory arena with the environment block and
// the program's block (PSP, code, data segment); ports and the interrupt flag;
// and the run from the program entry to its end.
#include <cstring>
#include <stdexcept>

#include "platform/emulated/pc_state.h"

namespace corvane::emulated {

namespace {

// RAM runs a segment's worth past 1 MiB, as on a machine with the A20 line
// enabled, so that any segment:offset (and the data segment as a flat array)
// stays inside it.
constexpr size_t ram_bytes = 0x110000;

// Every vector starts out leading into the BIOS (F000h) or DOS (0070h), each at
// an address of its own, so that a test can tell any two of them apart; 1Bh
// leads into DOS's console driver.
FarPtr initial_vector(uint8_t number) {
    if (number == 0x1B) return console_break_handler;
    const bool dos = number >= 0x20 && number <= 0x3F;
    return {uint16_t(0x1000 + number * 4), uint16_t(dos ? 0x0070 : 0xF000)};
}

bool monochrome_adapter(AdapterKind kind) {
    return kind == AdapterKind::mda || kind == AdapterKind::hercules ||
           kind == AdapterKind::ega_monochrome;
}

uint16_t equipment_word(const Config& config) {
    // One diskette drive (bit 0), one serial port (bits 9-11), one printer
    // (bits 14-15); the initial video mode in bits 4-5.
    uint16_t word = 0x0001 | 0x0200 | 0x4000;
    if (config.coprocessor) word |= 0x0002;
    const bool mono = monochrome_adapter(config.adapter) ||
                      (config.adapter == AdapterKind::vga && config.video_mode == 7);
    word |= mono ? 0x0030 : 0x0020;
    return word;
}

}  // namespace

EmulatedPc::State::State(Config c) : config(std::move(c)), ram(ram_bytes) {
    for (int n = 0; n < 256; ++n) {
        const FarPtr v = initial_vector(uint8_t(n));
        set_word(0, uint16_t(n * 4), v.offset);
        set_word(0, uint16_t(n * 4 + 2), v.segment);
    }
    at(0xF000, 0xFFFE) = config.model;
    set_bios_word(bda::equipment, equipment_word(config));
    set_bios_word(bda::keyboard_head, 0x1E);
    set_bios_word(bda::keyboard_tail, 0x1E);
    bios(bda::keyboard_flags_3) = config.enhanced_keyboard ? 0x10 : 0x00;
    if (ega_class()) {
        const bool mono = config.adapter == AdapterKind::ega_monochrome;
        bios(bda::ega_information) = uint8_t(0x60 | (mono ? 0x02 : 0x00));  // 256K, display kind
        uint8_t switches = 0x09;  // enhanced colour display
        if (config.adapter == AdapterKind::ega_colour) switches = 0x08;
        if (mono) switches = 0x0B;
        bios(bda::ega_switches) = switches;
    }
    break_checking = config.break_checking;
    interrupt_mask = config.interrupt_mask;

    // The screen as found: its mode, the text on its page, its cursor.
    if (config.adapter == AdapterKind::vga) scan_lines = config.rows == 43 ? 350 : 400;
    apply_mode(config.video_mode, config.rows, true);
    if (config.page < page_count()) {
        bios(bda::active_page) = config.page;
        set_bios_word(bda::page_offset, uint16_t(config.page * bios_word(bda::page_size)));
    }
    if (text_mode()) {
        for (size_t row = 0; row < config.screen.size() && row < rows; ++row) {
            const std::string& text = config.screen[row];
            for (size_t column = 0; column < text.size() && column < columns(); ++column)
                ram[cell_address(page(), uint8_t(row), uint8_t(column))] = uint8_t(text[column]);
        }
    }
    set_cursor(page(), config.cursor_row, config.cursor_column);
    set_bios_word(bda::cursor_shape, config.cursor_shape);
    // The screen found is what the terminal shows; the program has written nothing yet.
    forget_written();

    lay_out_program();

    buffer.clear();
    if (!config.keys.empty()) type(config.keys[0]);
}

// The arena as DOS leaves it when it starts a .COM program: the environment
// block in its own MCB, then the program's block with all the remaining
// memory. Both belong to the program.
void EmulatedPc::State::lay_out_program() {
    std::string block;
    for (const std::string& entry : config.environment) {
        block += entry;
        block += '\0';
    }
    block += '\0';
    block += std::string("\x01\x00", 2);  // DOS 3 and later: one string follows, the program's name
    block += "C:\\CORVANE.COM";
    block += '\0';
    const uint16_t environment_paragraphs = uint16_t((block.size() + 15) / 16);

    memory_top = uint16_t(config.memory_kb * 64);
    arena_start = config.resident_paragraphs < 0x60 ? 0x60 : config.resident_paragraphs;
    environment = uint16_t(arena_start + 1);
    psp = uint16_t(environment + environment_paragraphs + 1);
    data = uint16_t(psp + 0x10 + config.program_paragraphs);
    if (psp >= memory_top) throw std::invalid_argument("emulated PC: no memory for the program");

    at(arena_start, mcb::signature) = 'M';
    set_word(arena_start, mcb::owner, psp);
    set_word(arena_start, mcb::size, environment_paragraphs);
    std::memcpy(&at(environment, 0), block.data(), block.size());

    const uint16_t program_mcb = uint16_t(psp - 1);
    at(program_mcb, mcb::signature) = 'Z';
    set_word(program_mcb, mcb::owner, psp);
    set_word(program_mcb, mcb::size, uint16_t(memory_top - psp));
    if (config.dos_major >= 4) std::memcpy(&at(program_mcb, 8), "CORVANE\0", 8);

    // The PSP: INT 20h at 00h, the top of the block, the saved vectors 22h to
    // 24h, the environment, the two default FCBs and the command tail.
    at(psp, 0x00) = 0xCD;
    at(psp, 0x01) = 0x20;
    set_word(psp, 0x02, memory_top);
    for (uint8_t n = 0x22; n <= 0x24; ++n) {
        const FarPtr v = vector(n);
        set_word(psp, uint16_t(0x0A + (n - 0x22) * 4), v.offset);
        set_word(psp, uint16_t(0x0C + (n - 0x22) * 4), v.segment);
    }
    set_word(psp, 0x2C, environment);
    const bool terminated = !config.keep_tail_unterminated;
    const size_t room = terminated ? 126 : 127;
    const size_t length = config.command_tail.size() < room ? config.command_tail.size() : room;
    at(psp, 0x80) = uint8_t(length);
    std::memcpy(&at(psp, 0x81), config.command_tail.data(), length);
    if (terminated) at(psp, uint16_t(0x81 + length)) = 0x0D;
}

bool EmulatedPc::State::leads_to(uint8_t number, Handler handler) {
    return vector(number) == FarPtr{uint16_t(0x0100 + 0x10 * int(handler)), psp};
}

EmulatedPc::EmulatedPc(Config config) : state_(std::make_unique<State>(std::move(config))) {}

// Here, where State is complete.
EmulatedPc::~EmulatedPc() = default;

Ending EmulatedPc::run(Entry entry) {
    state_->program_entry = entry;
    try {
        entry(*this);
    } catch (const ProgramEnded& ended) {
        return ended.ending;
    }
    throw std::logic_error("emulated PC: the program returned instead of ending");
}

// ---- Memory.

uint8_t EmulatedPc::peek(uint16_t segment, uint16_t offset) { return state_->at(segment, offset); }

void EmulatedPc::poke(uint16_t segment, uint16_t offset, uint8_t value) {
    ++state_->changes;
    state_->at(segment, offset) = value;
    state_->note_written((uint32_t(segment) * 16 + offset) & 0xFFFFF);
}

void EmulatedPc::copy_to_far(uint16_t segment, uint16_t offset, const uint8_t* source,
                             uint16_t count) {
    ++state_->changes;
    const uint32_t address = uint32_t(segment) * 16 + offset;
    if (offset + count <= 0x10000 && address + count <= 0x100000) {
        // Within the segment and below 1 MiB: nothing wraps.
        std::memcpy(&state_->ram[address], source, count);
        state_->note_written(address, count);
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        state_->at(segment, uint16_t(offset + i)) = source[i];
        state_->note_written((uint32_t(segment) * 16 + uint16_t(offset + i)) & 0xFFFFF);
    }
}

uint8_t* EmulatedPc::near(uint16_t offset) {
    ++state_->changes;
    return &state_->ram[uint32_t(state_->data) * 16 + offset];
}

uint16_t EmulatedPc::psp_segment() { return state_->psp; }
uint16_t EmulatedPc::data_segment() { return state_->data; }
uint16_t EmulatedPc::fixed_data_bytes() { return state_->config.fixed_data_bytes; }

// The program's entry points lie in its code, 10h bytes apart from 0100h.
FarPtr EmulatedPc::handler_entry(Handler handler) {
    return {uint16_t(0x0100 + 0x10 * int(handler)), state_->psp};
}

void EmulatedPc::set_handlers(Handlers* handlers) { state_->handlers = handlers; }

// The entry's address is the anchor: a return address's distance from it is
// the same on every run of one binary, and differs between call sites.
// The segment is fixed rather than the PSP's: where DOS loads the program
// moves with the size of the environment, and a failure report must name the
// same place on every run of the same binary, whatever the environment.
FarPtr EmulatedPc::code_location(const void* return_address) {
    constexpr uint16_t code_segment = 0x1000;
    const auto anchor = reinterpret_cast<uintptr_t>(state_->program_entry);
    const auto at = reinterpret_cast<uintptr_t>(return_address);
    return {uint16_t(0x0100 + ((at - anchor) & 0xFFFF)), code_segment};
}

bool EmulatedPc::raise_interrupt(uint8_t number) {
    State& s = *state_;
    if (s.handlers == nullptr) return false;
    if (number == 0x00 && s.leads_to(0x00, Handler::DivideError)) s.handlers->divide_error();
    if (number == 0x04 && s.leads_to(0x04, Handler::Overflow)) s.handlers->overflow();
    return false;
}

// ---- INT 11h and the vectors.

uint16_t EmulatedPc::equipment() { return state_->bios_word(bda::equipment); }

// INT 21h function 25h: set interrupt vector
void EmulatedPc::set_vector(uint8_t number, FarPtr handler) {
    ++state_->changes;
    state_->set_word(0, uint16_t(number * 4), handler.offset);
    state_->set_word(0, uint16_t(number * 4 + 2), handler.segment);
}

// INT 21h function 35h: get interrupt vector
FarPtr EmulatedPc::get_vector(uint8_t number) { return state_->vector(number); }

// ---- Ports.

uint8_t EmulatedPc::in(uint16_t port) {
    State& s = *state_;
    switch (port) {
        case 0x21:
            return s.interrupt_mask;
        case 0x3BA:
        case 0x3DA:
            // The status port: the retrace bits change on every read, so a loop
            // that waits for either edge always ends.
            s.status_toggle ^= 0x09;
            return s.status_toggle;
        case 0x3B5:
        case 0x3D5:
            return s.crtc[s.crtc_index & 0x1F];
        default:
            return 0xFF;
    }
}

void EmulatedPc::out(uint16_t port, uint8_t value) {
    ++state_->changes;
    State& s = *state_;
    s.port_writes.emplace_back(port, value);
    switch (port) {
        case 0x21:
            s.interrupt_mask = value;
            break;
        case 0x3B4:
        case 0x3D4:
            s.crtc_index = value;
            break;
        case 0x3B5:
        case 0x3D5:
            s.crtc[s.crtc_index & 0x1F] = value;
            break;
        default:
            break;
    }
}

void EmulatedPc::disable_interrupts() {
    ++state_->changes;
    state_->interrupts_enabled = false;
}
void EmulatedPc::enable_interrupts() {
    ++state_->changes;
    state_->interrupts_enabled = true;
}

// ---- The end. DOS would also free the program's memory and reload vectors
// 22h to 24h from the PSP; this DOS leaves both as the program left them, so
// that a test can check what the program itself gave back.

// INT 21h function 4Ch: terminate with return code
void EmulatedPc::terminate(uint8_t status) {
    throw ProgramEnded{Ending{Ending::Kind::terminated, status}};
}

// INT 20h: terminate program (DOS 1)
void EmulatedPc::terminate_dos1() { throw ProgramEnded{Ending{Ending::Kind::terminated_dos1, 0}}; }

}  // namespace corvane::emulated
