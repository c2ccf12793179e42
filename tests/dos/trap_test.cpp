// TRAPTEST.COM [S]: the interrupt stubs of CORVANE.COM against a stand-in DOS
// (fake_dos.S) that raises critical errors, and against a real divide error;
// with S the division runs on another stack segment, as inside DOS or a
// resident program's handler. Writes what the handlers saw to standard
// output, one line per check.
#include <cstdint>

#include "platform/dos/dos_call.h"
#include "platform/dos/dos_pc.h"

using namespace corvane;
using namespace corvane::dos;

extern "C" {
void fake_dos();
extern FarPtr fake_dos_next;
extern uint8_t fake_dos_answer;
}

namespace {

DosPc* machine = nullptr;
volatile uint16_t* entry_canary = nullptr;  // in the entry's frame

void write(const char* text) {
    uint16_t length = 0;
    while (text[length]) ++length;
    machine->write_handle(1, reinterpret_cast<const uint8_t*>(text), length);
}

void write_hex(uint16_t value, int digits) {
    char text[5] = {};
    for (int i = digits - 1; i >= 0; --i, value = uint16_t(value >> 4))
        text[i] = "0123456789ABCDEF"[value & 0xF];
    write(text);
}

uint16_t segment_register(int which) {
    uint16_t value = 0;
    if (which == 0) asm volatile("mov %%ds, %0" : "=r"(value));
    if (which == 1) asm volatile("mov %%es, %0" : "=r"(value));
    if (which == 2) asm volatile("mov %%ss, %0" : "=r"(value));
    return value;
}

void write_segments_check() {
    const uint16_t cs = own_segment();
    write(segment_register(0) == cs && segment_register(1) == cs && segment_register(2) == cs
              ? " segments ok"
              : " segments wrong");
}

FarPtr kept_21, kept_24, kept_00;

void put_back_vectors() {
    machine->set_vector(0x21, kept_21);
    machine->set_vector(0x24, kept_24);
    machine->set_vector(0x00, kept_00);
}

class TestHandlers final : public Handlers {
public:
    [[noreturn]] void divide_error() override {
        write("divide error");
        write_segments_check();
        write(" canary=");
        write_hex(*entry_canary, 4);
        write("\r\n");
        put_back_vectors();
        machine->terminate(0);
    }
    [[noreturn]] void overflow() override { machine->terminate(9); }
    uint8_t critical_error(const CriticalError& error) override {
        ++calls;
        write("critical ah=");
        write_hex(error.ah, 2);
        write(" drive=");
        write_hex(error.drive, 2);
        write(" code=");
        write_hex(error.code, 2);
        write(" attributes=");
        write_hex(error.device_attributes, 4);
        write_segments_check();
        write("\r\n");
        // A second critical error while this one is handled is answered
        // "ignore" by the stub itself.
        fake_dos_answer = 0xFF;
        Registers nested = dos_registers(0xFE00);
        dos_call(&nested);
        write("nested answer=");
        write_hex(fake_dos_answer, 2);
        write(" calls=");
        write_hex(calls, 1);
        write("\r\n");
        return 0;
    }
    uint16_t calls = 0;
};

}  // namespace

extern "C" [[noreturn]] void dos_main() {
    volatile uint16_t frame_canary = 0xC3A5;
    entry_canary = &frame_canary;
    DosPc pc;
    machine = &pc;
    TestHandlers handlers;
    pc.set_handlers(&handlers);
    kept_21 = pc.get_vector(0x21);
    kept_24 = pc.get_vector(0x24);
    kept_00 = pc.get_vector(0x00);
    fake_dos_next = kept_21;
    pc.set_vector(0x24, pc.handler_entry(Handler::CriticalError));
    pc.set_vector(0x00, pc.handler_entry(Handler::DivideError));
    pc.set_vector(0x21, FarPtr{offset_of(reinterpret_cast<const void*>(fake_dos)), own_segment()});

    // The call that meets the error fails; the caller's frame is intact.
    volatile uint16_t canary = 0x5A3C;
    Registers call = dos_registers(0xFE00);
    dos_call(&call);
    write("call carry=");
    write_hex(call.carry, 1);
    write(" ax=");
    write_hex(call.ax, 4);
    write(" canary=");
    write_hex(canary, 4);
    write("\r\n");

    // While the disks are reset the stub answers "ignore" without the handler.
    fake_dos_answer = 0xFF;
    pc.disk_reset();
    write("reset answer=");
    write_hex(fake_dos_answer, 2);
    write(" calls=");
    write_hex(handlers.calls, 1);
    write("\r\n");

    // A divide error enters the handler with the program's segments, and
    // from another stack segment on the program's stack, below the entry's
    // frame. (SS is moved up 100h bytes, SP down as much: the same memory.)
    if (*near_pointer(0x80) != 0 && (near_pointer(0x81)[1] | 0x20) == 's') {
        asm volatile(
            "cli\n\t"
            "mov %%cs, %%ax\n\t"
            "add $0x10, %%ax\n\t"
            "mov %%ax, %%ss\n\t"
            "sub $0x100, %%sp\n\t"
            "sti\n\t"
            "xor %%dx, %%dx\n\t"
            "xor %%cx, %%cx\n\t"
            "div %%cx"
            :
            :
            : "ax", "cx", "dx", "memory");
    }
    volatile uint16_t zero = 0;
    volatile uint16_t quotient = uint16_t(100 / zero);
    (void)quotient;
    write("no divide error\r\n");
    put_back_vectors();
    pc.terminate(1);
}
