// Terminal input into the key decoder. A terminal's bytes reach the program in
// reads of any size, so the keys must not depend on where the reads end: the
// input is decoded in one piece and again in pieces of 1 to 8 bytes, and both
// must give the same keys and the same number of rejected ones. After the
// Esc timeout nothing may be held. The first byte chooses UTF-8 (bit 0); the
// next two seed the piece sizes; the rest are the terminal's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/key_decoder.h"

namespace {

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "key decoder: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    uint32_t seed = uint32_t(data[1] | data[2] << 8) | 1;
    const uint8_t* bytes = data + 3;
    const size_t count = size - 3;

    corvane::posix::KeyDecoder whole(utf8);
    std::vector<uint16_t> keys_whole;
    whole.feed(bytes, count, keys_whole);
    whole.timeout(keys_whole);
    if (whole.holding()) fault("bytes held after the Esc timeout");

    corvane::posix::KeyDecoder pieces(utf8);
    std::vector<uint16_t> keys_pieces;
    for (size_t at = 0; at < count;) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 8;
        if (piece > count - at) piece = count - at;
        pieces.feed(bytes + at, piece, keys_pieces);
        at += piece;
    }
    pieces.timeout(keys_pieces);
    if (pieces.holding()) fault("bytes held after the Esc timeout, in pieces");

    if (keys_whole != keys_pieces) fault("the keys depend on where the reads end");
    if (whole.take_rejected() != pieces.take_rejected())
        fault("the rejected keys depend on where the reads end");
    return 0;
}
