// Terminal input as PC keys: the bytes a terminal sends for its keys (xterm,
// tmux, rxvt, the Linux console, the kitty keyboard protocol) decoded into
// BIOS keystroke words, (scan code << 8) | character. Pure: bytes in, words out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::posix {

// A key as decoded: its keystroke word, and the bracketed paste it came in.
struct DecodedKey {
    uint16_t word = 0;
    uint16_t paste = 0;  // the paste's number (counted from 1), 0 for a typed key
};

class KeyDecoder {
public:
    // With utf8, bytes from 80h up are UTF-8 and a character becomes its
    // CP437 code; otherwise each such byte is a character as it stands.
    explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

    // The terminal offers the kitty keyboard protocol, which sends F1 as
    // CSI P: st's Delete elsewhere.
    void set_kitty_keyboard(bool offered) { kitty_keyboard_ = offered; }
    // The terminal is the Linux console, which sends Pause (and Ctrl+Pause)
    // as CSI P: no PC key, where st's is Delete.
    void set_linux_console(bool console) { linux_console_ = console; }

    // Decodes the bytes that have arrived. A sequence that the bytes cut off
    // is held until the rest comes (or the Esc timeout).
    void feed(const uint8_t* bytes, std::size_t count, std::vector<DecodedKey>& keys);
    void feed(const std::string& bytes, std::vector<DecodedKey>& keys) {
        feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), keys);
    }
    // The same, the words alone.
    void feed(const uint8_t* bytes, std::size_t count, std::vector<uint16_t>& keys);
    void feed(const std::string& bytes, std::vector<uint16_t>& keys) {
        feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), keys);
    }

    // When the given paste is still being read, the rest of it, up to its end
    // marker, is dropped as it arrives: no keys, nothing rejected.
    void drop_rest_of_paste(uint16_t paste);

    // Nothing more came for a short while: a held Esc is the Esc key, ESC [ and
    // ESC O are Alt with [ and O, and any other unfinished sequence is dropped.
    void timeout(std::vector<uint16_t>& keys);

    // True while bytes are held (or the rest of an over-long sequence is being
    // dropped), so that the caller waits only the Esc timeout.
    bool holding() const { return (!held_.empty() || skipping_) && !pasting_; }

    // Keys dropped since the last call because the PC has no key for them (a
    // character CP437 lacks, bytes that are not UTF-8, a control character
    // other than a line break or tab in pasted text); the caller beeps for them.
    int take_rejected() {
        const int count = rejected_;
        rejected_ = 0;
        return count;
    }

private:
    // How many bytes of held_ from position make one key, 0 when more are needed.
    std::size_t decode_one(std::size_t position, std::vector<uint16_t>& keys);
    // with: modifiers from in front of the sequence (rxvt's Alt), or 0.
    std::size_t decode_escape(std::size_t position, int with, std::vector<uint16_t>& keys);
    std::size_t decode_text(std::size_t position, std::vector<uint16_t>& keys);
    void control_sequence(const std::string& parameters, char final_byte, int with,
                          std::vector<uint16_t>& keys);

    bool utf8_;
    bool kitty_keyboard_ = false;
    bool linux_console_ = false;
    bool pasting_ = false;         // inside a bracketed paste
    uint16_t paste_ = 0;           // the number of the last paste begun
    bool dropping_paste_ = false;  // the rest of this paste was cut
    // The last pasted byte was CR, so an LF right behind it ends the same line.
    bool paste_after_carriage_return_ = false;
    // Inside a sequence longer than any key's: its remaining bytes, up to and
    // with its final byte, are dropped as they arrive.
    bool skipping_ = false;
    std::string held_;
    std::vector<uint16_t> words_;  // one key's words as feed decodes them, kept for the room
    int rejected_ = 0;
};

}  // namespace corvane::posix
