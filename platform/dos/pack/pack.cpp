// corvane_pack: packs a .COM image behind the unpacking stub (unpack.S), so
// that the file on disk is small and the program in memory is the same.
//
//   corvane_pack STUB IMAGE MAP OUTPUT
//
// STUB and IMAGE are flat .COM images (loaded at 100h); MAP is the image's
// linker map, for __image_paragraphs. The packed stream:
// groups of 8 control bits, most significant first, each group a byte that
// stands in the stream where its first bit is needed. Bit 0: a literal byte
// follows. Bit 1: a match: gamma(high + 2), a byte low, gamma(length), copying
// length bytes from high * 256 + low + 1 bytes back. gamma(n), n >= 2: the
// bits of n after the leading one, each followed by 1 when more follow and 0
// after the last. The stub knows the image's end and stops there.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t max_offset = 0xFF00;  // high byte at most FEh
constexpr size_t max_length = 0xFFFF;
constexpr size_t max_candidates = 1024;  // per position, nearest first

bool read_file(const char* path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The value of a symbol assignment "0x... name = ..." in a GNU ld map.
bool map_symbol(const std::string& map, const std::string& name, unsigned long& value) {
    std::regex line("\\n +0x([0-9a-f]+) +" + name + " = ");
    std::smatch found;
    if (!std::regex_search(map, found, line)) return false;
    value = std::stoul(found[1].str(), nullptr, 16);
    return true;
}

unsigned gamma_bits(size_t n) {
    unsigned bits = 0;
    while (n > 1) {
        bits += 2;
        n >>= 1;
    }
    return bits;
}

unsigned match_bits(size_t offset, size_t length) {
    return 1 + gamma_bits((offset - 1) / 256 + 2) + 8 + gamma_bits(length);
}

struct Step {
    size_t offset = 0;  // 0: a literal
    size_t length = 1;
};

class Writer {
public:
    void bit(bool value) {
        if (used_ == 0) {
            control_ = out.size();
            out.push_back(0);
        }
        if (value) out[control_] = uint8_t(out[control_] | 0x80 >> used_);
        used_ = (used_ + 1) % 8;
    }
    void gamma(size_t n) {
        int top = 0;
        while ((n >> (top + 1)) != 0) ++top;
        for (int i = top - 1; i >= 0; --i) {
            bit((n >> i) & 1);
            bit(i > 0);
        }
    }
    void byte(uint8_t value) { out.push_back(value); }

    Bytes out;

private:
    size_t control_ = 0;
    unsigned used_ = 0;
};

// The cheapest parse in bits, matches found through chains of positions
// that start with the same two bytes.
std::vector<Step> parse(const Bytes& data) {
    const size_t n = data.size();
    std::vector<Step> best(n + 1);
    std::vector<uint64_t> cost(n + 1, std::numeric_limits<uint64_t>::max());
    std::vector<std::vector<size_t>> chains(65536);
    cost[0] = 0;
    for (size_t i = 0; i < n; ++i) {
        if (cost[i] + 9 < cost[i + 1]) {
            cost[i + 1] = cost[i] + 9;
            best[i + 1] = Step{0, 1};
        }
        if (i + 1 >= n) break;
        std::vector<size_t>& chain = chains[data[i] | data[i + 1] << 8];
        size_t longest = 1;
        size_t seen = 0;
        for (auto at = chain.rbegin(); at != chain.rend() && seen < max_candidates; ++at, ++seen) {
            const size_t offset = i - *at;
            if (offset > max_offset) break;
            size_t length = 0;
            const size_t limit = std::min(max_length, n - i);
            while (length < limit && data[*at + length] == data[i + length]) ++length;
            for (size_t l = longest + 1; l <= length; ++l) {
                const uint64_t c = cost[i] + match_bits(offset, l);
                if (c < cost[i + l]) {
                    cost[i + l] = c;
                    best[i + l] = Step{offset, l};
                }
            }
            longest = std::max(longest, length);
            if (longest == limit) break;
        }
        chain.push_back(i);
    }
    std::vector<Step> steps;
    for (size_t at = n; at > 0; at -= best[at].length) steps.push_back(best[at]);
    std::reverse(steps.begin(), steps.end());
    return steps;
}

uint16_t word_at(const Bytes& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
void put_word(Bytes& bytes, size_t at, size_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// The decoded image, to check the stream before it is written.
Bytes unpack(const Bytes& stream, size_t size) {
    Bytes out;
    size_t in = 0;
    unsigned bits = 0x80;
    auto bit = [&] {
        bits <<= 1;
        if ((bits & 0xFF) == 0) bits = (unsigned(stream.at(in++)) << 1 | 1);
        return (bits & 0x100) != 0 ? (bits &= 0xFF, true) : false;
    };
    auto gamma = [&] {
        size_t value = 1;
        do {
            value = value * 2 + bit();
        } while (bit());
        return value;
    };
    while (out.size() < size) {
        if (!bit()) {
            out.push_back(stream.at(in++));
            continue;
        }
        size_t offset = (gamma() - 2) * 256;
        offset += stream.at(in++) + 1;
        size_t length = gamma();
        for (size_t i = 0; i < length; ++i) out.push_back(out.at(out.size() - offset));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: corvane_pack STUB IMAGE MAP OUTPUT\n");
        return 2;
    }
    Bytes stub, image, map_bytes;
    if (!read_file(argv[1], stub) || !read_file(argv[2], image) || !read_file(argv[3], map_bytes)) {
        std::fprintf(stderr, "corvane_pack: cannot read the stub, the image or the map\n");
        return 1;
    }
    const std::string map(map_bytes.begin(), map_bytes.end());
    unsigned long image_paragraphs = 0;
    if (!map_symbol(map, "__image_paragraphs", image_paragraphs)) {
        std::fprintf(stderr, "corvane_pack: no __image_paragraphs in %s\n", argv[3]);
        return 1;
    }
    // The memory the stub has checked for, below the stack DOS gives it at
    // the top of the segment.
    const size_t memory_end = std::min<size_t>(image_paragraphs * 16, 0xFF00);
    // The stub: a short jump over four words, then code, then its end.
    if (stub.size() < 12 || stub[0] != 0xEB || word_at(stub, 2) != 0xC0DE) {
        std::fprintf(stderr, "corvane_pack: %s is not the unpacking stub\n", argv[1]);
        return 1;
    }
    const size_t decoder_bytes = word_at(stub, 8);

    // The stream, with the most that the decoder has written beyond what it
    // has read after any step: the stream is unpacked in place, from its copy
    // that ends this far behind the image's end plus the stream's size.
    Writer writer;
    size_t written = 0;
    long lead = 0;
    for (const Step& step : parse(image)) {
        if (step.offset == 0) {
            writer.bit(false);
            writer.byte(image[written]);
        } else {
            writer.bit(true);
            writer.gamma((step.offset - 1) / 256 + 2);
            writer.byte(uint8_t((step.offset - 1) & 0xFF));
            writer.gamma(step.length);
        }
        written += step.length;
        lead = std::max(lead, long(written) - long(writer.out.size()));
    }
    const Bytes& stream = writer.out;
    if (unpack(stream, image.size()) != image) {
        std::fprintf(stderr, "corvane_pack: the stream does not unpack to the image\n");
        return 1;
    }
    const long margin = std::max(0L, lead + long(stream.size()) - long(image.size()));

    // In memory: the image from 100h, the stream's copy ending at
    // stream_end, the decoder copied behind it, within the memory checked.
    const size_t image_end = 0x100 + image.size();
    const size_t stream_end = image_end + size_t(margin);
    const size_t stream_start = stream_end - stream.size();
    if (stream_start < 0x100 + stub.size() || stream_end + decoder_bytes + 64 > memory_end) {
        std::fprintf(stderr, "corvane_pack: no room to unpack in place\n");
        return 1;
    }
    Bytes out = stub;
    put_word(out, 2, image_paragraphs);
    put_word(out, 4, stream.size());
    put_word(out, 6, stream_end);
    put_word(out, 8, image_end);
    out.insert(out.end(), stream.begin(), stream.end());
    std::ofstream file(argv[4], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "corvane_pack: cannot write %s\n", argv[4]);
        return 1;
    }
    std::printf("%s: %zu bytes packed into %zu\n", argv[4], image.size(), out.size());
    return 0;
}
