// SSE2 partition kernel of evaluation/: the baseline of the 32-bit Windows build.
//
// One record is one or two unaligned 16-byte loads; XOR with the digit
// pattern, min_epu8 with the count pattern and sad_epu8 give its cell index
// (partition_kernels.h). Each value is used once, so the two-operand SSE
// forms need no register copies: the loop fits the eight vector registers
// of 32-bit x86.
#include "evaluation/partition_kernels.h"

#if defined(VOREL_HAVE_SSE2)

#include <emmintrin.h>

#include "evaluation/kernel_scratch.h"
#include "evaluation/partial_partition.h"
#include "simd/split_guess_pattern.h"

namespace vorel {
namespace {

template <bool kTwoLoads>
inline __m128i cell_halves(const uint8_t* r, int32_t record_bytes, const SplitPattern& g) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
    const __m128i digits_and_counts = _mm_min_epu8(_mm_xor_si128(lo, g.digit_lo), g.count_lo);
    if constexpr (kTwoLoads) {
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + record_bytes - 16));
        const __m128i counts = _mm_min_epu8(hi, g.count_hi);
#if defined(VOREL_HAVE_AVX2)
        // Summed apart where the dispatch may pick between this kernel and the
        // AVX2 ones: the bytes of a record that is no code of the game (outside
        // the protocol) could wrap in a byte-wise add, and every kernel it may
        // pick must count such a record alike. Builds without the AVX2 kernels
        // keep the cheaper byte-wise add, exact for every code of the game.
        return _mm_add_epi64(_mm_sad_epu8(digits_and_counts, _mm_setzero_si128()),
                             _mm_sad_epu8(counts, _mm_setzero_si128()));
#else
        return _mm_sad_epu8(_mm_add_epi8(digits_and_counts, counts), _mm_setzero_si128());
#endif
    }
    return _mm_sad_epu8(digits_and_counts, _mm_setzero_si128());  // two partial sums, one per 8-byte half
}

// Hot loop: four records per round, one partial table each, so increments of
// the same cell by neighbouring records do not wait on each other; the
// rejection check runs only when the watch says a part could have passed
// the bound (partial_partition.h).
template <bool kTwoLoads>
PartitionOutcome run(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                     int32_t* partition, KernelScratch& scratch) {
    const int32_t n = guess.positions;
    const int32_t record_bytes = guess.record_bytes;
    const SplitPattern g = split_guess_pattern(guess);
    PartialTables& tables = scratch.partial_tables;
    tables.clear(n, count >= 4 ? partial_table_count : 1);
    RejectionWatch watch(reject_above, count);
    const uint8_t* r = records;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4, r += 4 * record_bytes) {
        const __m128i s0 = cell_halves<kTwoLoads>(r, record_bytes, g);
        const __m128i s1 = cell_halves<kTwoLoads>(r + record_bytes, record_bytes, g);
        const __m128i s2 = cell_halves<kTwoLoads>(r + 2 * record_bytes, record_bytes, g);
        const __m128i s3 = cell_halves<kTwoLoads>(r + 3 * record_bytes, record_bytes, g);
        const __m128i c01 = _mm_add_epi64(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
        const __m128i c23 = _mm_add_epi64(_mm_unpacklo_epi64(s2, s3), _mm_unpackhi_epi64(s2, s3));
        // dwords: record 0, 2, 1, 3. One clamp for four cells (as 16-bit
        // halves of each dword: the sums stay far below 2^15): valid
        // records never pass 17n, and a record that is no code (outside
        // the protocol) still stays in the table. The cells leave the
        // register by moves of its shifted copies, not a store and four
        // reloads, which wait on the store on some processors.
        const __m128i merged = _mm_or_si128(c01, _mm_slli_epi64(c23, 32));
        const __m128i cells = _mm_min_epi16(merged, _mm_set1_epi32(0xFF));
        ++tables.cell[0][static_cast<uint32_t>(_mm_cvtsi128_si32(cells))];
        ++tables.cell[1][static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(cells, 4)))];
        ++tables.cell[2][static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(cells, 8)))];
        ++tables.cell[3][static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(cells, 12)))];
        if (watch.due(i + 4) && watch.check(tables, n, i + 4)) return {0, 0, true};
    }
    for (; i < count; ++i, r += record_bytes) {
        const __m128i s = cell_halves<kTwoLoads>(r, record_bytes, g);
        const auto cell = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s))));
        ++tables.cell[0][cell < 0xFF ? cell : 0xFF];  // clamped as the groups are
    }
    return tables.finish(n, reject_above, partition);
}

}  // namespace

PartitionOutcome evaluate_guess_sse2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                     int32_t reject_above, int32_t* partition, KernelScratch& scratch) {
    if (guess.record_bytes > 16) return run<true>(guess, records, count, reject_above, partition, scratch);
    return run<false>(guess, records, count, reject_above, partition, scratch);
}

}  // namespace vorel

#endif
