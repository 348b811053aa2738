// AVX2 partition kernel of evaluation/: eight records per round into four
// partial tables (the record shapes are in partition_cells_avx2.h).
// Available on 64-bit builds whose processor has AVX2.
//
// The eight cells leave the vector register through two 64-bit moves per
// lane, two cells each, instead of a store and eight reloads: a reload of a
// part of a just-stored 256-bit register waits for the store on some
// processors, and that wait was most of the kernel's time.
#include "evaluation/partition_kernels.h"

#if defined(VOREL_HAVE_AVX2)

#include <immintrin.h>

#include "evaluation/kernel_scratch.h"
#include "evaluation/partial_partition.h"
#include "simd/partition_cells_avx2.h"

namespace vorel {
namespace {

using avx2::eight_cells;
using avx2::single_cell;
using avx2::WidePattern;

inline void count_two(PartialTables& tables, int32_t first_table, uint64_t two_cells) {
    ++tables.cell[first_table][static_cast<uint32_t>(two_cells)];
    ++tables.cell[first_table + 1][static_cast<uint32_t>(two_cells >> 32)];
}

// Hot loop: which record each dword holds does not matter, every record is
// counted once, spread over the four tables; the rejection check runs only
// when the watch says it could fire (partial_partition.h).
template <bool kWindows>
VOREL_AVX2 PartitionOutcome run(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                                int32_t* partition, KernelScratch& scratch) {
    const int32_t n = guess.positions;
    const int32_t record_bytes = guess.record_bytes;
    const WidePattern g = avx2::wide_pattern(guess);
    PartialTables& tables = scratch.partial_tables;
    tables.clear(n, count >= 8 ? partial_table_count : 1);
    RejectionWatch watch(reject_above, count);
    const uint8_t* r = records;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8, r += 8 * record_bytes) {
        // One clamp for eight cells: valid records never pass 17n, and a
        // record that is no code (outside the protocol) still stays in the table.
        const __m256i cells = _mm256_min_epu32(eight_cells<kWindows>(r, record_bytes, g), _mm256_set1_epi32(0xFF));
        const __m128i low = _mm256_castsi256_si128(cells), high = _mm256_extracti128_si256(cells, 1);
        count_two(tables, 0, static_cast<uint64_t>(_mm_cvtsi128_si64(low)));
        count_two(tables, 2, static_cast<uint64_t>(_mm_extract_epi64(low, 1)));
        count_two(tables, 0, static_cast<uint64_t>(_mm_cvtsi128_si64(high)));
        count_two(tables, 2, static_cast<uint64_t>(_mm_extract_epi64(high, 1)));
        if (watch.due(i + 8) && watch.check(tables, n, i + 8)) return {0, 0, true};
    }
    for (; i < count; ++i, r += record_bytes) ++tables.cell[0][single_cell(r, guess)];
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
