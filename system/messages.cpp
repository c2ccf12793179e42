// The message table in its tagged layout: "<<FMSG>>", then entries of an
// identity (low byte first), the text and a 0 byte, closed by FFFFh.
#include "system/messages.h"

#include <cstddef>

#include "system/failure_codes.h"

namespace corvane {

namespace {

// One entry's bytes, built at compile time from its identity and text: an
// error number's identity is 1000h + the number, a fatal code is its own.
template <size_t N>
struct Entry {
    uint8_t bytes[N + 2] = {};
    constexpr Entry(uint16_t identity, const char (&text)[N]) {
        bytes[0] = uint8_t(identity);
        bytes[1] = uint8_t(identity >> 8);
        for (size_t i = 0; i < N; ++i) bytes[2 + i] = uint8_t(text[i]);  // the 0 byte included
    }
    constexpr Entry(ErrorNumber number, const char (&text)[N])
        : Entry(uint16_t(error_message_base + uint8_t(number)), text) {}
    constexpr Entry(FatalCode code, const char (&text)[N]) : Entry(uint16_t(code), text) {}
    constexpr Entry(MessageId identity, const char (&text)[N]) : Entry(uint16_t(identity), text) {}
};

template <size_t Size, size_t... Sizes>
struct Table {
    uint8_t bytes[Size] = {};
    constexpr Table(const Entry<Sizes>&... entries) {
        const char tag[] = "<<FMSG>>";
        size_t at = 0;
        for (; at < 8; ++at) bytes[at] = uint8_t(tag[at]);
        ((append(at, entries.bytes, Sizes + 2)), ...);
        bytes[at++] = 0xFF;
        bytes[at++] = 0xFF;
    }
    constexpr void append(size_t& at, const uint8_t* source, size_t count) {
        for (size_t i = 0; i < count; ++i) bytes[at++] = source[i];
    }
};

template <size_t... Sizes>
constexpr auto make_table(const Entry<Sizes>&... entries) {
    return Table<8 + (... + (Sizes + 2)) + 2, Sizes...>(entries...);
}

using enum ErrorNumber;
using enum FatalCode;
using enum MessageId;

// clang-format off
constexpr auto table = make_table(
    //     identity                    text
    Entry(illegal_function_call,      "Illegal function call"),        // 1005h
    Entry(overflow,                   "Overflow"),                     // 1006h
    Entry(out_of_memory,              "Out of memory"),                // 1007h
    Entry(division_by_zero,           "Division by zero"),             // 100Bh
    Entry(out_of_string_space,        "Out of string space"),          // 100Eh
    Entry(string_formula_too_complex, "String formula too complex"),   // 1010h
    Entry(device_timeout,             "Device timeout"),               // 1018h
    Entry(device_fault,               "Device fault"),                 // 1019h
    Entry(out_of_paper,               "Out of paper"),                 // 101Bh
    Entry(bad_file_name_or_number,    "Bad file name or number"),      // 1034h
    Entry(device_io_error,            "Device I/O error"),             // 1039h
    Entry(input_past_end_of_file,     "Input past end of file"),       // 103Eh
    Entry(device_unavailable,         "Device unavailable"),           // 1044h
    Entry(permission_denied,          "Permission denied"),            // 1046h
    Entry(disk_not_ready,             "Disk not ready"),               // 1047h
    Entry(disk_media_error,           "Disk-media error"),             // 1048h
    Entry(unprintable_error,          "Unprintable error"),            // 10FFh
    Entry(hit_any_key,                "Hit any key to return to system"),  // 8007h
    Entry(in_text,                    " in "),                         // 8008h
    Entry(module_text,                "module "),                      // 800Bh
    Entry(at_address,                 " at address "),                 // 800Ch
    Entry(break_text,                 "*Break*"),                      // 800Dh
    Entry(string_space_corrupt,       "String space corrupt"),         // 9000h
    Entry(out_of_stack_space,         "Out of stack space"),           // 9007h
    Entry(requires_dos_2_10,          "Requires DOS 2.10 or later"),   // 9800h
    Entry(startup_out_of_memory,      "Out of memory"),                // 9802h
    Entry(memory_arena_error,         "DOS memory-arena error"),       // 9803h
    Entry(far_heap_corrupt,           "Far heap corrupt"));            // 9804h
// clang-format on

constexpr uint16_t end_of_table = 0xFFFF;

}  // namespace

const char* find_message(uint16_t identity) {
    const uint8_t* entry = table.bytes + 8;
    for (;;) {
        uint16_t found = uint16_t(entry[0] | (entry[1] << 8));
        if (found == end_of_table) return nullptr;
        const uint8_t* text = entry + 2;
        if (found == identity) return reinterpret_cast<const char*>(text);
        while (*text != 0) ++text;
        entry = text + 1;
    }
}

const char* failure_text(uint16_t code) {
    uint16_t identity = code < 0x100 ? uint16_t(error_message_base + code) : code;
    const char* text = find_message(identity);
    return text != nullptr ? text : find_message(MessageId::unprintable_error);
}

}  // namespace corvane
