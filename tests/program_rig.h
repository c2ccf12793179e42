// Whole programs on the emulated PC: a run from the entry to the end, and the
// machine state that every ending must leave as it was found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/program.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/keys.h"

namespace corvane::testing {

using emulated::Config;
using emulated::Device;
using emulated::EmulatedPc;
using emulated::Ending;
using emulated::ExecRequest;

inline std::vector<uint16_t> typed(const std::string& text) { return emulated::keys::text(text); }

struct Outcome {
    std::unique_ptr<EmulatedPc> pc;
    Ending ending;
};

inline Outcome run_whole(Config config) {
    Outcome r{std::make_unique<EmulatedPc>(std::move(config)), {}};
    r.ending = r.pc->run(run_program);
    return r;
}

// The vectors that the program takes and must give back, as a machine holds
// them; with the copy of 1Ch at 0000:0512h left out, which is the program's own.
inline std::vector<uint8_t> program_vectors() {
    std::vector<uint8_t> numbers = {0x00, 0x02, 0x04, 0x08, 0x09, 0x1B,
                                    0x1C, 0x23, 0x24, 0xEF, 0xF0};
    for (uint8_t n = 0x34; n <= 0x3E; ++n) numbers.push_back(n);
    return numbers;
}

inline std::vector<FarPtr> vectors_of(const EmulatedPc& pc) {
    std::vector<FarPtr> v;
    for (uint8_t n : program_vectors()) v.push_back(pc.vector(n));
    return v;
}

// The vectors a machine built from config has before the program starts.
inline std::vector<FarPtr> vectors_before(const Config& config) {
    EmulatedPc fresh(config);
    return vectors_of(fresh);
}

}  // namespace corvane::testing
