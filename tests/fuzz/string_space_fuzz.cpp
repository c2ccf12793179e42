// The string space under a sequence of its operations read from the input,
// against the model: four bytes an operation (kind and variable, the held
// result to take, the length of a new text, its character), in a space whose
// size the first two bytes choose.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/string_space_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using corvane::testing::SpaceModel;
    using corvane::testing::SpaceOperation;
    if (size < 2) return 0;
    // From a space too small for one header up to about 2 KB.
    SpaceModel model(uint16_t((data[0] | data[1] << 8) % 2048));
    for (size_t at = 2; at + 4 <= size && !model.ended; at += 4) {
        SpaceOperation op;
        op.kind = uint8_t(data[at] & 3);
        op.variable = uint8_t(data[at] >> 2 & 1);
        op.pick = data[at + 1];
        op.length = uint16_t(data[at + 2] % 200);
        op.fill = char(data[at + 3]);
        const std::string fault = model.step(op);
        if (!fault.empty()) {
            std::fprintf(stderr, "string space: operation at byte %zu: %s\n", at, fault.c_str());
            std::abort();
        }
    }
    return 0;
}
