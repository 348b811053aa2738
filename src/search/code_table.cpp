#include "search/code_table.h"

#include <cstring>

#include "candidates/colour_divider.h"
#include "engine/code_numbering.h"
#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "search/candidate_blocks.h"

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
    std::memset(image.bytes, 0, sizeof image.bytes);
    index_to_digits(index, n, engine.colours, image.bytes);
    for (int32_t p = 0; p < n; ++p) {
        const int32_t colour = image.bytes[p];
        image.bytes[n + colour] = static_cast<uint8_t>(image.bytes[n + colour] + count_scale);
    }
}

// The record image of block `block` (positions 1 .. n-1; position 0 left at
// colour 0 but not counted), for the block-wise table build.
void split_block_into_image(int32_t block, RecordImage& image) {
    split_into_image(block * engine.colours, image);
    image.bytes[engine.positions] = static_cast<uint8_t>(image.bytes[engine.positions] - count_scale);
}

// Moves a block image from block r to block r - 1 (r > 0): the downward sweep on
// positions 1 .. n-1, counts included.
inline void step_block_image(RecordImage& image, int32_t n, uint8_t last) {
    odometer_step<count_scale>(image.bytes, image.bytes + n, 1, last);
}

// Brings the block image from block `at` down to block `target`: a few odometer
// steps across nearby blocks, one division-based split across a gap.
inline void move_block_image(RecordImage& image, int32_t& at, int32_t target) {
    constexpr int32_t longest_walk = 16;
    if (at - target > longest_walk) {
        split_block_into_image(target, image);
        at = target;
        return;
    }
    const int32_t n = engine.positions;
    const auto last = static_cast<uint8_t>(engine.last_colour);
    for (; at > target; --at) step_block_image(image, n, last);
}

void pad_table(int64_t end) { std::memset(engine.work_area + end, 0, table_padding_bytes); }

}  // namespace

bool table_fits(int64_t offset, int32_t record_bytes, int64_t records) {
    return offset >= 0 && records >= 0 && offset + static_cast<int64_t>(record_bytes) * records <= work_area_bytes;
}

int64_t build_table_from_bits(int32_t offset, int32_t colour_bytes, int32_t limit) {
    const int32_t n = engine.positions;
    const int32_t record_bytes = n + colour_bytes;
    uint8_t* out = engine.work_area + offset;
    RecordImage image;
    int32_t at = candidate_blocks() - 1;
    split_block_into_image(at, image);
    int64_t set_bits = 0;
    int32_t written = 0;
    // Blocks from the top, codes within a block from colour q-1 down: descending
    // code order. Each record is the block image with position 0 filled in.
    for (int32_t block = at; block >= 0; --block) {
        uint32_t bits = candidate_block_bits(block);
        if (bits == 0) continue;
        set_bits += __builtin_popcount(bits);
        if (written == limit) continue;  // only counting now
        move_block_image(image, at, block);
        for (; bits != 0 && written < limit; ++written, out += record_bytes) {
            const int32_t colour = 31 - __builtin_clz(bits);
            bits &= ~(1u << colour);
            std::memcpy(out, image.bytes, sizeof image.bytes);
            out[0] = static_cast<uint8_t>(colour);
            out[n + colour] = static_cast<uint8_t>(out[n + colour] + count_scale);
        }
    }
    pad_table(offset + static_cast<int64_t>(written) * record_bytes);
    return set_bits;
}

void build_table_from_list(int32_t offset, int32_t colour_bytes, int32_t count) {
    const int32_t n = engine.positions;
    const int32_t q = engine.colours;
    const int32_t record_bytes = n + colour_bytes;
    uint8_t* out = engine.work_area + offset;
    // The list runs down, so its entries' blocks do too: the block image
    // follows them as in the bitset build, one quotient per entry, no split
    // of positions 1 .. n-1 where the next block is near.
    const ColourDivider divider(q);
    RecordImage block_image, image;
    int32_t at = -1;  // the block in block_image; none yet
    for (int32_t i = 0; i < count; ++i, out += record_bytes) {
        const int32_t code = engine.candidate_list[i];
        if (code < 0 || code >= engine.code_space) {
            // No code of the game (outside the protocol): its own digits, as they come.
            split_into_image(code, image);
            std::memcpy(out, image.bytes, sizeof image.bytes);
            continue;
        }
        const int32_t block = divider.quotient(code);
        if (at < block) {
            split_block_into_image(block, block_image);
            at = block;
        } else {
            move_block_image(block_image, at, block);
        }
        const int32_t colour = code - block * q;
        std::memcpy(out, block_image.bytes, sizeof block_image.bytes);
        out[0] = static_cast<uint8_t>(colour);
        out[n + colour] = static_cast<uint8_t>(out[n + colour] + count_scale);
    }
    pad_table(offset + static_cast<int64_t>(count) * record_bytes);
}

int32_t index_of_record(const uint8_t* record) { return digits_to_index(record, engine.positions, engine.colours); }

}  // namespace vorel
