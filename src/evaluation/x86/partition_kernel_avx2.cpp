// AVX2 kernel, chosen at run time on 64-bit builds whose processor has AVX2.
//
// Same cell computation as the SSE2 kernel (XOR, min_epu8, sad_epu8; see
// partition_kernels.h), on 256-bit registers holding two records each; records over 16 bytes take a second, overlapping load for
// their last bytes. Only these functions carry the target attribute, so nothing
// compiled for AVX2 can leak into code that runs on other processors.
#include "evaluation/partition_kernels.h"

#if defined(VOREL_HAVE_AVX2)

#include <immintrin.h>

#include "evaluation/kernel_scratch.h"
#include "evaluation/partial_partition.h"
#include "evaluation/split_guess_pattern.h"

#define VOREL_AVX2 __attribute__((target("avx2")))

namespace vorel {
namespace {

struct WidePattern {
    __m256i count, digit;  // bytes 0..15 of a record, repeated in both lanes
    __m256i count_tail;    // records over 16 bytes: bytes L-16 .. L-1, those below 16 neutral
};

// The 16-byte patterns repeated in both lanes, so each 256-bit register
// holds two records.
VOREL_AVX2 WidePattern wide_pattern(const GuessPattern& guess) {
    const SplitPattern split = split_guess_pattern(guess);
    return {_mm256_broadcastsi128_si256(split.count_lo), _mm256_broadcastsi128_si256(split.digit_lo),
            _mm256_broadcastsi128_si256(split.count_hi)};
}

VOREL_AVX2 inline __m256i load_pair(const uint8_t* p, int32_t record_bytes) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + record_bytes));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// Two records (one per lane): their four partial sums, [0 low, 0 high | 1 low, 1 high].
template <bool kTail>
VOREL_AVX2 inline __m256i pair_sums(const uint8_t* r, int32_t record_bytes, const WidePattern& g) {
    const __m256i head = load_pair(r, record_bytes);
    __m256i bytes = _mm256_min_epu8(_mm256_xor_si256(head, g.digit), g.count);
    if constexpr (kTail) {
        // Bytes past the first 16: a second, overlapping load ending at the record's end.
        const __m256i tail = load_pair(r + record_bytes - 16, record_bytes);
        bytes = _mm256_add_epi8(bytes, _mm256_min_epu8(tail, g.count_tail));
    }
    return _mm256_sad_epu8(bytes, _mm256_setzero_si256());
}

// Cells of records 0..3 of a group, as qwords [0, 2 | 1, 3].
template <bool kTail>
VOREL_AVX2 inline __m256i four_cells(const uint8_t* r, int32_t record_bytes, const WidePattern& g) {
    const __m256i s0 = pair_sums<kTail>(r, record_bytes, g);
    const __m256i s1 = pair_sums<kTail>(r + 2 * record_bytes, record_bytes, g);
    return _mm256_add_epi64(_mm256_unpacklo_epi64(s0, s1), _mm256_unpackhi_epi64(s0, s1));
}

// The tail records one at a time, in the kernel's mirrored column.
inline uint32_t scalar_cell(const uint8_t* r, const GuessPattern& guess) {
    uint32_t cell = 0;
    for (int32_t p = 0; p < guess.positions; ++p) cell += r[p] != guess.bytes[p];
    for (int32_t b = guess.positions; b < guess.record_bytes; ++b) cell += r[b] < guess.bytes[b] ? r[b] : guess.bytes[b];
    return cell & 0xFF;
}

// Hot loop: eight records per round into four partial tables, the rejection
// check only when the watch says it could fire (partial_partition.h).
template <bool kTail>
VOREL_AVX2 PartitionOutcome run(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                int32_t reject_above, int32_t* partition, KernelScratch& scratch) {
    const int32_t n = guess.positions;
    const int32_t record_bytes = guess.record_bytes;
    const WidePattern g = wide_pattern(guess);
    PartialTables& tables = scratch.partial_tables;
    tables.clear(n, count >= 8 ? partial_table_count : 1);
    RejectionWatch watch(reject_above, count);
    const uint8_t* r = records;
    int32_t i = 0;
    alignas(32) uint32_t cells[8];
    for (; i + 8 <= count; i += 8, r += 8 * record_bytes) {
        const __m256i x = four_cells<kTail>(r, record_bytes, g);
        const __m256i y = four_cells<kTail>(r + 4 * record_bytes, record_bytes, g);
        // One clamp for eight cells: valid records never pass 17n, and a
        // record that is no code (outside the protocol) still stays in the table.
        const __m256i merged = _mm256_or_si256(x, _mm256_slli_epi64(y, 32));
        _mm256_store_si256(reinterpret_cast<__m256i*>(cells), _mm256_min_epu32(merged, _mm256_set1_epi32(0xFF)));
        // Which record each dword holds does not matter: every record is
        // counted once, spread over the four tables.
        ++tables.cell[0][cells[0]];
        ++tables.cell[1][cells[1]];
        ++tables.cell[2][cells[2]];
        ++tables.cell[3][cells[3]];
        ++tables.cell[0][cells[4]];
        ++tables.cell[1][cells[5]];
        ++tables.cell[2][cells[6]];
        ++tables.cell[3][cells[7]];
        if (watch.due(i + 8) && watch.check(tables, n, i + 8)) return {0, 0, true};
    }
    for (; i < count; ++i, r += record_bytes) ++tables.cell[0][scalar_cell(r, guess)];
    return tables.finish(n, reject_above, partition);
}

}  // namespace

bool processor_has_avx2() { return __builtin_cpu_supports("avx2"); }

VOREL_AVX2 PartitionOutcome evaluate_guess_avx2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                                int32_t reject_above, int32_t* partition, KernelScratch& scratch) {
    if (guess.record_bytes > 16) return run<true>(guess, records, count, reject_above, partition, scratch);
    return run<false>(guess, records, count, reject_above, partition, scratch);
}

}  // namespace vorel

#endif
