#include "strategies/code_table.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/limits.h"

namespace vorel {
namespace {

// The record image of the code under the sweep. It keeps the counts of every
// colour (not only the first m), so the odometer can move any digit; a record
// is copied out as a whole 32-byte block and the next record, or the padding,
// overwrites what lies past its n + m bytes.
struct RecordImage {
    alignas(16) uint8_t bytes[32];
};

void split_into_image(int32_t index, RecordImage& image) {
    const int32_t n = engine.positions;
    const uint32_t q = static_cast<uint32_t>(engine.colours);
    std::memset(image.bytes, 0, sizeof image.bytes);
    uint32_t rest = static_cast<uint32_t>(index);
    for (int32_t p = 0; p < n; ++p) {
        const uint32_t colour = rest % q;
        rest /= q;
        image.bytes[p] = static_cast<uint8_t>(colour);
        image.bytes[n + colour] = static_cast<uint8_t>(image.bytes[n + colour] + 16);
    }
}

// Moves the image from code c to code c - 1 (c > 0): the downward sweep on bytes.
inline void step_image(RecordImage& image, int32_t n, uint8_t last) {
    uint8_t* digit = image.bytes;
    uint8_t* count = image.bytes + n;
    int32_t p = 0;
    while (digit[p] == 0) {
        count[0] = static_cast<uint8_t>(count[0] - 16);
        digit[p] = last;
        count[last] = static_cast<uint8_t>(count[last] + 16);
        ++p;
    }
    const uint8_t d = digit[p];
    count[d] = static_cast<uint8_t>(count[d] - 16);
    digit[p] = static_cast<uint8_t>(d - 1);
    count[d - 1] = static_cast<uint8_t>(count[d - 1] + 16);
}

// Brings the image from code `at` down to code `target`: a few odometer steps
// across nearby codes, one division-based split across a gap of empty bytes.
inline void move_image(RecordImage& image, int32_t& at, int32_t target) {
    constexpr int32_t longest_walk = 16;
    if (at - target > longest_walk) {
        split_into_image(target, image);
        at = target;
        return;
    }
    const int32_t n = engine.positions;
    const auto last = static_cast<uint8_t>(engine.last_colour);
    while (at > target) {
        step_image(image, n, last);
        --at;
    }
}

void pad_table(int64_t end) {
    std::memset(engine.work_area + end, 0, table_padding_bytes);
}

}  // namespace

bool table_fits(int64_t offset, int32_t record_bytes, int64_t records) {
    return offset >= 0 && records >= 0 && offset + static_cast<int64_t>(record_bytes) * records <= work_area_bytes;
}

int64_t build_table_from_bits(int32_t offset, int32_t colour_bytes, int32_t limit) {
    const int32_t record_bytes = engine.positions + colour_bytes;
    const int32_t top = engine.code_space - 1;
    const uint8_t* bits = candidate_bits();
    uint8_t* out = engine.work_area + offset;
    RecordImage image;
    int32_t at = top;
    split_into_image(at, image);
    int64_t set_bits = 0;
    int32_t written = 0;
    // Whole empty bytes are skipped; the odometer follows the set bits downward.
    for (int32_t byte_index = top >> 3; byte_index >= 0; --byte_index) {
        uint32_t byte = bits[byte_index];
        if (byte_index == top >> 3) byte &= (2u << (top & 7)) - 1;  // no codes past code_space
        if (byte == 0) continue;
        set_bits += __builtin_popcount(byte);
        while (byte != 0 && written < limit) {
            const int32_t bit = 31 - __builtin_clz(byte);
            byte &= ~(1u << bit);
            move_image(image, at, byte_index * 8 + bit);
            std::memcpy(out, image.bytes, sizeof image.bytes);
            out += record_bytes;
            ++written;
        }
    }
    pad_table(offset + static_cast<int64_t>(written) * record_bytes);
    return set_bits;
}

void build_table_from_list(int32_t offset, int32_t colour_bytes, int32_t count) {
    const int32_t record_bytes = engine.positions + colour_bytes;
    uint8_t* out = engine.work_area + offset;
    RecordImage image;
    for (int32_t i = 0; i < count; ++i) {
        split_into_image(engine.candidate_list[i], image);
        std::memcpy(out, image.bytes, sizeof image.bytes);
        out += record_bytes;
    }
    pad_table(offset + static_cast<int64_t>(count) * record_bytes);
}

void record_of_index(int32_t index, int32_t colour_bytes, uint8_t* record) {
    RecordImage image;
    split_into_image(index, image);
    std::memcpy(record, image.bytes, static_cast<size_t>(engine.positions + colour_bytes));
}

int32_t index_of_record(const uint8_t* record) {
    // Unsigned arithmetic: a record that is not a code of this game (only
    // reachable outside the protocol) gives some index but never overflows.
    const auto q = static_cast<uint32_t>(engine.colours);
    uint32_t index = 0;
    for (int32_t p = engine.positions - 1; p >= 0; --p) index = index * q + record[p];
    return static_cast<int32_t>(index);
}

}  // namespace vorel
