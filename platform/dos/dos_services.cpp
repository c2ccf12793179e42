// The DOS services, INT 21h, each through dos_call and its checkpoint.
#include "platform/dos/bios_call.h"
#include "platform/dos/dos_call.h"
#include "platform/dos/dos_pc.h"

extern "C" volatile uint8_t dos_ignore_critical;  // handler_stubs.S
// swap.S
extern "C" [[gnu::regparm(2)]] uint16_t swap_and_execute(const char* path,
                                                         const corvane::ExecParameters* parameters);

namespace corvane::dos {

Registers call_registers;

namespace {

constexpr Registers& r = call_registers;

// DOS function ax with r's BX, CX, DX, SI and DI as the caller set them, DS
// and ES the program's own.
[[gnu::noinline]] void call(uint16_t ax) {
    r.ax = ax;
    r.es = own_segment();
    r.ds = r.es;
    dos_call(&r);
}

// DOS function ax with BX, CX and DX as given.
[[gnu::noinline]] void dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    call(ax);
}

// AX as the value, or the error with carry set.
[[gnu::noinline]] DosResult result(uint16_t value) {
    if (r.carry) return DosResult{DosError(r.ax), 0};
    return DosResult{DosError::none, value};
}

}  // namespace

// INT 21h function 06h: direct console output (DL never FFh)
void DosPc::direct_console_output(uint8_t character) { dos(0x0600, 0, 0, character); }

// INT 21h function 0Ch, AL = 00h: flush the keyboard buffer
void DosPc::flush_keyboard() { dos(0x0C00); }

// INT 21h function 0Ch, AL = 07h: flush, then read a key without echo
uint8_t DosPc::flush_and_read_key() {
    dos(0x0C07);
    return low(r.ax);
}

// INT 21h function 0Dh: disk reset. A critical error while the disks are
// reset is answered "ignore" by the stub itself.
void DosPc::disk_reset() {
    dos_ignore_critical = 1;
    dos(0x0D00);
    dos_ignore_critical = 0;
}

// INT 21h function 25h: set interrupt vector (DS:DX)
void DosPc::set_vector(uint8_t number, FarPtr handler) {
    r.ax = word(0x25, number);
    r.dx = handler.offset;
    r.es = own_segment();
    r.ds = handler.segment;
    dos_call(&r);
}

// INT 21h function 29h: parse file name into FCB (DS:SI text, ES:DI FCB)
uint8_t DosPc::parse_file_name(uint8_t options, const uint8_t*& text, uint8_t* fcb) {
    r.si = offset_of(text);
    r.di = offset_of(fcb);
    call(word(0x29, options));
    text += uint16_t(r.si - offset_of(text));
    return low(r.ax);
}

// INT 21h function 30h: get DOS version
Pc::DosVersion DosPc::dos_version() {
    dos(0x3000);
    return DosVersion{low(r.ax), high(r.ax)};
}

// INT 21h function 33h, subfunction 00h: get Ctrl-Break checking
uint8_t DosPc::get_break_checking() {
    dos(0x3300);
    return low(r.dx);
}

// INT 21h function 33h, subfunction 01h: set Ctrl-Break checking
void DosPc::set_break_checking(uint8_t dl) { dos(0x3301, 0, 0, dl); }

// INT 21h function 35h: get interrupt vector (ES:BX)
FarPtr DosPc::get_vector(uint8_t number) {
    dos(word(0x35, number));
    return FarPtr{r.bx, r.es};
}

// INT 21h function 3Fh: read from file or device
DosResult DosPc::read_handle(uint16_t handle, uint8_t* buffer, uint16_t count) {
    dos(0x3F00, handle, count, offset_of(buffer));
    return result(r.ax);
}

// INT 21h function 40h: write to file or device
DosResult DosPc::write_handle(uint16_t handle, const uint8_t* buffer, uint16_t count) {
    dos(0x4000, handle, count, offset_of(buffer));
    return result(r.ax);
}

// INT 21h function 44h, subfunction 00h: get device information (DX)
DosResult DosPc::device_information(uint16_t handle) {
    dos(0x4400, handle);
    return result(r.dx);
}

// INT 21h function 4Ah: resize memory block (ES); BX is the largest size
// available when DOS refuses with error 8
DosResult DosPc::resize_block(uint16_t segment, uint16_t paragraphs) {
    r.ax = 0x4A00;
    r.bx = paragraphs;
    r.es = segment;
    r.ds = own_segment();
    dos_call(&r);
    return DosResult{r.carry ? DosError(r.ax) : DosError::none, r.bx};
}

namespace {

constexpr uint16_t segment_last_jump = 0xFFFD;

// The transient part of the program (corvane.ld) is overwritten before every
// command: from its start to the end of the segment with F8h (CLC), which
// slides into a jump to transient_gone in the segment's last three bytes. Code
// that runs there after the command, or returns there, ends the program at
// once and visibly; a pointer read from there, F8F8h, leads there too. The
// block no longer holds it (the memory is given back just before, and the
// command is loaded later). A program without a transient part has none.
void cover_transient_part() {
    // By hand: it is resident, and the compiler's code for it is twice the
    // size (operand and address prefixes).
    asm volatile(
        "mov $__transient_start, %%di\n\t"
        "test %%di, %%di\n\t"
        "jz 1f\n\t"
        "mov %[last], %%cx\n\t"
        "sub %%di, %%cx\n\t"
        "mov $0xF8, %%al\n\t"
        "rep stosb\n\t"
        // JMP near: relative to offset 0, where the next instruction would be
        "movb $0xE9, %c[last]\n\t"
        "movw $transient_gone, %c[next]\n"
        "1:"
        :
        : [last] "i"(segment_last_jump), [next] "i"(segment_last_jump + 1)
        : "ax", "cx", "di", "memory", "cc");
}

constexpr uint16_t not_swapped = 0xFFFF;
// swap.S reads the parameters at these offsets.
static_assert(offsetof(ExecParameters, command_tail) == 4 && offsetof(ExecParameters, fcb1) == 8 &&
              offsetof(ExecParameters, fcb2) == 12);

}  // namespace

// INT 21h function 4Bh, subfunction 00h: load and execute program
// (DS:DX path, ES:BX parameter block), swapped out where an XMS driver
// allows. Never inlined: the code that runs after the command starts behind
// the call of this function (residency.py).
[[gnu::noinline]] DosError DosPc::load_and_execute(const char* path,
                                                   const ExecParameters& parameters) {
    const uint16_t swapped = swap_and_execute(path, &parameters);
    if (swapped != not_swapped) return DosError(swapped);
    cover_transient_part();
    const uint16_t segment = own_segment();
    // clang-format off
    const uint16_t block[7] = {
        parameters.environment_segment,
        offset_of(parameters.command_tail), segment,
        offset_of(parameters.fcb1), segment,
        offset_of(parameters.fcb2), segment,
    };
    // clang-format on
    r.dx = offset_of(path);
    r.bx = offset_of(block);
    call(0x4B00);
    return r.carry ? DosError(r.ax) : DosError::none;
}

// INT 21h function 4Ch: terminate with return code
void DosPc::terminate(uint8_t status) {
    dos(word(0x4C, status));
    __builtin_unreachable();
}

// INT 21h function 59h, BX = 0: get extended error information
uint16_t DosPc::extended_error() {
    dos(0x5900);
    return r.ax;
}

// INT 20h: terminate program (DOS 1; CS is the PSP in a .COM)
void DosPc::terminate_dos1() {
    asm volatile("int $0x20");
    __builtin_unreachable();
}

}  // namespace corvane::dos
