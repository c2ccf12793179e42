// Runs the whole dialogue on the emulated PC up to the new command line
// (both questions answered "y") and then the given keys, for tests of the
// line input. The field of a run on a clean 80x25 screen starts at row 13,
// column 5 (from 0), behind "doom ".
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "launcher/program.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/keys.h"

namespace corvane::testing {

using Chunks = std::vector<std::vector<uint16_t>>;
using Keys = std::vector<uint16_t>;

inline constexpr int field_row = 13;
inline constexpr int field_column = 5;

// A key sequence from text runs and single keystrokes.
struct KeySeq {
    Keys keys;
    KeySeq() = default;
    KeySeq(const char* text) : keys(emulated::keys::text(text)) {}
    KeySeq(const std::string& text) : keys(emulated::keys::text(text)) {}
    KeySeq(uint16_t keystroke) : keys{keystroke} {}
    KeySeq(std::initializer_list<KeySeq> parts) {
        for (const KeySeq& part : parts)
            keys.insert(keys.end(), part.keys.begin(), part.keys.end());
    }
};

// Each key in a chunk of its own: typed one by one, each one after the
// program has found the keyboard empty.
inline Chunks one_by_one(const KeySeq& seq) {
    Chunks chunks;
    for (uint16_t key : seq.keys) chunks.push_back({key});
    return chunks;
}

inline Chunks then(Chunks first, const Chunks& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct LineRun {
    std::unique_ptr<emulated::EmulatedPc> pc;
    emulated::Ending ending;

    // The cells from the field start on, across rows.
    std::string field(int cells, int row = field_row, int column = field_column) const {
        std::string text;
        while (int(text.size()) < cells) {
            text += pc->row_text(row).substr(size_t(column));
            ++row;
            column = 0;
        }
        return text.substr(0, size_t(cells));
    }
    // The command line that reached the interpreter, behind "/C RIDAZID ".
    std::string stored() const {
        if (pc->execs().empty()) return "<no command>";
        const std::string& tail = pc->execs().back().command_tail;
        const std::string prefix = "/C RIDAZID ";
        if (tail.compare(0, prefix.size(), prefix) != 0) return "<" + tail + ">";
        return tail.substr(prefix.size());
    }
    // The first row, from start on, whose text begins with prefix; -1 for none.
    int row_starting(const std::string& prefix, int start = 0) const {
        for (int row = start; row < pc->rows(); ++row)
            if (pc->row_text(row).compare(0, prefix.size(), prefix) == 0) return row;
        return -1;
    }
};

inline LineRun run_line(const Chunks& line_chunks, emulated::Config config = {}) {
    config.keys.insert(config.keys.begin(), emulated::keys::text("yy"));
    config.keys.insert(config.keys.end(), line_chunks.begin(), line_chunks.end());
    LineRun run;
    run.pc = std::make_unique<emulated::EmulatedPc>(std::move(config));
    run.ending = run.pc->run(run_program);
    return run;
}

}  // namespace corvane::testing
