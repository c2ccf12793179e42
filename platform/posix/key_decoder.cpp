#include "platform/posix/key_decoder.h"

#include "platform/emulated/keys.h"
#include "platform/posix/control_sequence.h"
#include "platform/posix/cp437.h"
#include "platform/posix/key_words.h"

namespace corvane::posix {

using key_words::alt;
using key_words::alt_word;
using key_words::byte_word;
using key_words::code_point_word;
using key_words::f_key_word;
using key_words::final_byte_word;
using key_words::modifiers_of;
using key_words::numbered_modifiers;
using key_words::numbered_word;
using key_words::numbers_of;
using key_words::reaches_the_line;
using key_words::st_keypad_word;

namespace {

constexpr char escape = 0x1B;
constexpr std::size_t longest_sequence = 32;  // longer ones are no key's; dropped
constexpr std::string_view paste_end = "\x1B[201~";

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, std::size_t count, std::vector<DecodedKey>& keys) {
    held_.append(reinterpret_cast<const char*>(bytes), count);
    std::size_t position = 0;
    while (position < held_.size()) {
        // A paste's keys are those decoded while it is open; its markers give none.
        const uint16_t paste = pasting_ ? paste_ : 0;
        words_.clear();
        const std::size_t used = decode_one(position, words_);
        for (const uint16_t word : words_) keys.push_back({word, paste});
        if (used == 0) break;
        position += used;
    }
    held_.erase(0, position);
}

void KeyDecoder::feed(const uint8_t* bytes, std::size_t count, std::vector<uint16_t>& keys) {
    std::vector<DecodedKey> decoded;
    feed(bytes, count, decoded);
    for (const DecodedKey& key : decoded) keys.push_back(key.word);
}

void KeyDecoder::drop_rest_of_paste(uint16_t paste) {
    if (pasting_ && paste == paste_) dropping_paste_ = true;
}

void KeyDecoder::timeout(std::vector<uint16_t>& keys) {
    if (!holding()) return;
    if (skipping_) {
        // The over-long sequence was never finished: what comes next is new.
        skipping_ = false;
        held_.clear();
        return;
    }
    if (held_.size() >= 2 && held_[0] == escape && held_[1] == escape) {
        // Esc, and no sequence behind the second ESC to make Alt of it.
        keys.push_back(emulated::keys::escape);
        held_.erase(0, 1);
    }
    if (held_ == "\x1B")
        keys.push_back(emulated::keys::escape);
    else if (held_ == "\x1B[")
        keys.push_back(0x1A00);  // Alt+[
    else if (held_ == "\x1BO")
        keys.push_back(0x1800);  // Alt+O
    else if (held_[0] != escape)
        ++rejected_;  // a cut-off UTF-8 character
    held_.clear();
}

std::size_t KeyDecoder::decode_one(std::size_t position, std::vector<uint16_t>& keys) {
    if (pasting_) {
        // Pasted text is typed text; its end marker ends it.
        const std::string_view rest = std::string_view(held_).substr(position);
        if (rest.substr(0, paste_end.size()) == paste_end) {
            pasting_ = false;
            dropping_paste_ = false;
            return paste_end.size();
        }
        if (rest.size() < paste_end.size() && paste_end.substr(0, rest.size()) == rest) return 0;
        if (dropping_paste_) return 1;  // the rest of a paste that was cut
        const uint8_t byte = uint8_t(held_[position]);
        const bool after_carriage_return = paste_after_carriage_return_;
        paste_after_carriage_return_ = byte == '\r';
        // A line break (CR, LF or CR LF) or a tab keeps the words on either
        // side apart as one blank; as itself it would act (Enter would run
        // the command).
        if (byte == '\n' && after_carriage_return) return 1;
        if (byte == '\r' || byte == '\n' || byte == '\t') {
            keys.push_back(emulated::keys::of_char(' '));
            return 1;
        }
        if (byte < 0x20 || byte == 0x7F) {
            // Any other control character would act too: it is not typed.
            ++rejected_;
            return 1;
        }
        return decode_text(position, keys);
    }
    if (skipping_) {
        const uint8_t byte = uint8_t(held_[position]);
        if (byte >= 0x20 && byte <= 0x7E) {
            // Parameter and intermediate bytes go on; a final byte (or rxvt's
            // '$') ends the sequence. Either way the byte is dropped.
            if (byte >= 0x40 || byte == '$') skipping_ = false;
            return 1;
        }
        skipping_ = false;  // broken off: the byte is a key of its own
    }
    if (held_[position] == escape) return decode_escape(position, 0, keys);
    return decode_text(position, keys);
}

std::size_t KeyDecoder::decode_text(std::size_t position, std::vector<uint16_t>& keys) {
    const uint8_t byte = uint8_t(held_[position]);
    if (byte < 0x80 || !utf8_) {
        if (reaches_the_line(byte))
            keys.push_back(byte_word(byte));
        else
            ++rejected_;
        return 1;
    }
    // A UTF-8 character: wait for the whole of it.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    if (held_.size() - position < length) {
        bool continuing = true;
        for (std::size_t i = position + 1; i < held_.size(); ++i)
            continuing = continuing && (uint8_t(held_[i]) & 0xC0) == 0x80;
        if (continuing && byte >= 0xC2 && byte <= 0xF4) return 0;
    }
    std::size_t next = position;
    const int32_t c = next_utf8(held_, next);
    const int code = c < 0 ? -1 : code_of(char32_t(c));
    if (code >= 0x80 && reaches_the_line(code))
        keys.push_back(uint16_t(code));
    else
        ++rejected_;  // not UTF-8, a character the PC's set lacks, or one the line cannot take
    return next - position;
}

std::size_t KeyDecoder::decode_escape(std::size_t position, int with, std::vector<uint16_t>& keys) {
    const std::size_t available = held_.size() - position;
    if (available < 2) return 0;
    const char introducer = held_[position + 1];
    if (introducer == escape) {
        // rxvt's Alt is ESC in front of the key's whole sequence (Alt+Left is
        // ESC ESC [ D). In front of anything else, or of another Alt, the
        // first ESC is Esc, then whatever the second one starts.
        if (available < 3) return 0;
        const char next = held_[position + 2];
        if (with == 0 && (next == '[' || next == 'O')) {
            const std::size_t used = decode_escape(position + 1, alt, keys);
            return used == 0 ? 0 : used + 1;
        }
        keys.push_back(emulated::keys::escape);
        return 1;
    }
    if (introducer != '[' && introducer != 'O') {
        const int word = alt_word(uint8_t(introducer));
        if (word >= 0)
            keys.push_back(uint16_t(word));
        else
            ++rejected_;
        return 2;
    }
    // CSI or SS3: parameter bytes 30h-3Fh, intermediates 20h-2Fh, a final byte
    // 40h-7Eh. The Linux console's F1-F5 are ESC [ [ A to E.
    std::size_t at = position + 2;
    if (introducer == '[' && at < held_.size() && held_[at] == '[') {
        if (available < 4) return 0;
        const uint8_t final_byte = uint8_t(held_[position + 3]);
        if (final_byte < 0x20 || final_byte > 0x7E) return 3;  // broken off: a key of its own
        if (final_byte >= 'A' && final_byte <= 'E')
            keys.push_back(uint16_t(f_key_word(final_byte - 'A' + 1, with)));
        return 4;
    }
    // rxvt's '$' behind parameters always ends the key, whatever follows it.
    const SequenceScan scan =
        scan_control_sequence(held_, position, {longest_sequence, /*dollar_ends=*/true});
    switch (scan.ending) {
        case SequenceScan::Ending::cut_off:
            return 0;
        case SequenceScan::Ending::too_long:
            // Still no final byte: no key's sequence is this long. It is dropped
            // whole, the same however the reads cut it, and none of it is typed.
            skipping_ = true;
            return scan.end - position;
        case SequenceScan::Ending::broken:
            return scan.end - position;  // dropped; the byte that broke it is a key of its own
        case SequenceScan::Ending::complete:
            break;
    }
    const std::size_t length = scan.end - position;
    const uint8_t final_byte = uint8_t(held_[scan.end - 1]);
    const std::string parameters = held_.substr(position + 2, length - 3);
    if (introducer == 'O') {
        // SS3 carries its modifiers alone (ESC O 5 A) or, as CSI does,
        // behind a first parameter (ESC O 1;5 A).
        const int modifiers =
            modifiers_of(numbers_of(parameters), parameters.find(';') != std::string::npos ? 1 : 0);
        const int word = final_byte_word(char(final_byte), true, modifiers, with);
        if (word >= 0) keys.push_back(uint16_t(word));  // an unknown one is dropped whole
        return length;
    }
    control_sequence(parameters, char(final_byte), with, keys);
    return length;
}

void KeyDecoder::control_sequence(const std::string& parameters, char final_byte, int with,
                                  std::vector<uint16_t>& keys) {
    // Replies and private sequences (DA1, kitty's flags, ...) are no keys.
    if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) return;
    const std::vector<int> numbers = numbers_of(parameters);
    const auto push = [&](int word) {
        if (word >= 0) keys.push_back(uint16_t(word));
    };
    const int given_modifiers = modifiers_of(numbers, 1) | with;
    if (final_byte == 'u') return push(code_point_word(numbers[0], given_modifiers, utf8_));
    if (linux_console_ && final_byte == 'P' && parameters.empty()) return;  // Pause
    // A terminal that offers the kitty protocol is no st: there CSI P is F1.
    const int st_word = kitty_keyboard_ ? -1 : st_keypad_word(parameters, final_byte, with);
    if (st_word >= 0) return push(st_word);
    const int numbered = numbered_modifiers(final_byte, given_modifiers);
    if (numbered >= 0) {
        // CSI number ~, or rxvt's $ ^ @ in place of the ~.
        const int modifiers = numbered | with;
        if (numbers[0] == 27) {
            // xterm's modifyOtherKeys: CSI 27;m;code ~
            if (numbers.size() >= 3) push(code_point_word(numbers[2], modifiers, utf8_));
        } else if (numbers[0] == 200) {
            pasting_ = true;
            paste_after_carriage_return_ = false;
            paste_ = uint16_t(paste_ == 0xFFFF ? 1 : paste_ + 1);
        } else {
            push(numbered_word(numbers[0], modifiers));
        }
        return;
    }
    // An unknown one is dropped whole.
    push(final_byte_word(final_byte, false, given_modifiers, with));
}

}  // namespace corvane::posix
