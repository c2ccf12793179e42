// The message table in its tagged layout: "<<FMSG>>", then entries of an
// identity (low byte first), the text and a 0 byte, closed by FFFFh.
#include "system/messages.h"

#include <cstddef>

namespace corvane {

namespace {

// One entry's bytes, built at compile time from its identity and text.
template <size_t N>
struct Entry {
    uint8_t bytes[N + 2] = {};
    constexpr Entry(uint16_t identity, const char (&text)[N]) {
        bytes[0] = uint8_t(identity);
        bytes[1] = uint8_t(identity >> 8);
        for (size_t i = 0; i < N; ++i) bytes[2 + i] = uint8_t(text[i]);  // the 0 byte included
    }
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

constexpr auto table = make_table(
    //     identity  text
    Entry(0x1005, "Illegal function call"),
    Entry(0x1006, "Overflow"),
    Entry(0x1007, "Out of memory"),
    Entry(0x100B, "Division by zero"),
    Entry(0x100E, "Out of string space"),
    Entry(0x1010, "String formula too complex"),
    Entry(0x1018, "Device timeout"),
    Entry(0x1019, "Device fault"),
    Entry(0x101B, "Out of paper"),
    Entry(0x1034, "Bad file name or number"),
    Entry(0x1039, "Device I/O error"),
    Entry(0x103E, "Input past end of file"),
    Entry(0x1044, "Device unavailable"),
    Entry(0x1046, "Permission denied"),
    Entry(0x1047, "Disk not ready"),
    Entry(0x1048, "Disk-media error"),
    Entry(0x10FF, "Unprintable error"),
    Entry(0x8007, "Hit any key to return to system"),
    Entry(0x8008, " in "),
    Entry(0x800B, "module "),
    Entry(0x800C, " at address "),
    Entry(0x800D, "*Break*"),
    Entry(0x9000, "String space corrupt"),
    Entry(0x9007, "Out of stack space"),
    Entry(0x9800, "Requires DOS 2.10 or later"),
    Entry(0x9802, "Out of memory"),
    Entry(0x9803, "DOS memory-arena error"),
    Entry(0x9804, "Far heap corrupt"));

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
    return text != nullptr ? text : find_message(unprintable_error);
}

}  // namespace corvane
