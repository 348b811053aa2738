// AVX2 byte-counter partition kernel of evaluation/: the cells of 32
// records packed into the bytes of one register, and each answer counted by
// comparing the register with that answer's cell, one byte counter per
// lane, no table in memory.
//
// A round counts 128 records (four packed registers) into the counters of
// all answers, (n + 1)(n + 2) / 2 compare-and-add steps per 32 records:
// cheaper than a counter table's store per record where answers are few and
// the cells cost little (short records), dearer on long ones. The dispatch
// measures which (kernel_choice.h).
//
// A byte counter takes at most 4 records a round, so the counters are summed
// out into 32-bit totals every 63 rounds, and at every rejection check. A
// record that is no code of the game (outside the protocol) gives a cell of
// no answer and is counted nowhere; the totals then fall short of the
// records, and the evaluation is left to the histogram kernel, whose counts
// every kernel shares.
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

constexpr int32_t round_groups = 16;  // groups of eight records
constexpr int32_t round_records = 8 * round_groups;
constexpr int32_t rounds_per_sum = 255 / (round_groups / 4);

// Answers in the kernel's order: total t from 0 to n, and for each the
// mirrored column n - exact from n - t to n. Cell 16 t + (n - exact) is
// answer t (t + 1) / 2 + (n - exact) - (n - t).
inline int32_t answer_of(uint32_t cell, int32_t n) {
    const int32_t t = static_cast<int32_t>(cell >> 4), column = static_cast<int32_t>(cell & 15u);
    if (t > n || column > n || column < n - t) return -1;
    return t * (t + 1) / 2 + column - (n - t);
}

// 32 byte cells from four groups of eight dword cells. Cells past 255 (no
// code of the game) saturate to 255, which is no answer's cell.
VOREL_AVX2 inline __m256i pack_cells(__m256i a, __m256i b, __m256i c, __m256i d) {
    return _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(c, d));
}

class Counters {
public:
    VOREL_AVX2 Counters(ByteCounters& storage, int32_t n) : c_(storage), n_(n), answers_((n + 1) * (n + 2) / 2) {
        for (int32_t a = 0; a < answers_; ++a) c_.totals[a] = 0;
        clear_lanes();
    }

    // One round: `groups` groups of eight records from `r`; the packed
    // registers past them hold 255 in every lane.
    template <bool kWindows>
    VOREL_AVX2 void count_round(const uint8_t* r, int32_t groups, int32_t record_bytes, const WidePattern& g) {
        __m256i cells[round_groups];
        for (int32_t k = 0; k < round_groups; ++k)
            cells[k] =
                k < groups ? eight_cells<kWindows>(r + 8 * k * record_bytes, record_bytes, g) : _mm256_set1_epi32(0xFF);
        const __m256i p0 = pack_cells(cells[0], cells[1], cells[2], cells[3]);
        const __m256i p1 = pack_cells(cells[4], cells[5], cells[6], cells[7]);
        const __m256i p2 = pack_cells(cells[8], cells[9], cells[10], cells[11]);
        const __m256i p3 = pack_cells(cells[12], cells[13], cells[14], cells[15]);
        int32_t a = 0;
        for (int32_t t = 0; t <= n_; ++t) {
            __m256i want = _mm256_set1_epi8(static_cast<char>(16 * t + n_ - t));
            for (int32_t column = n_ - t; column <= n_; ++column, ++a) {
                // A match is all ones (-1) in its byte: subtracting adds one.
                const __m256i m =
                    _mm256_add_epi8(_mm256_add_epi8(_mm256_cmpeq_epi8(p0, want), _mm256_cmpeq_epi8(p1, want)),
                                    _mm256_add_epi8(_mm256_cmpeq_epi8(p2, want), _mm256_cmpeq_epi8(p3, want)));
                __m256i* lane = reinterpret_cast<__m256i*>(c_.lanes[a]);
                _mm256_store_si256(lane, _mm256_sub_epi8(_mm256_load_si256(lane), m));
                want = _mm256_add_epi8(want, _mm256_set1_epi8(1));
            }
        }
        if (++rounds_ == rounds_per_sum) sum_out();
    }

    void count_single(uint32_t cell) {
        const int32_t a = answer_of(cell, n_);
        if (a >= 0) ++c_.totals[a];
    }

    // The byte counters added into the totals; returns the largest total.
    VOREL_AVX2 uint32_t sum_out() {
        uint32_t largest = 0;
        for (int32_t a = 0; a < answers_; ++a) {
            const __m256i s = _mm256_sad_epu8(_mm256_load_si256(reinterpret_cast<const __m256i*>(c_.lanes[a])),
                                              _mm256_setzero_si256());
            const __m128i h = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
            c_.totals[a] += static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(h, _mm_unpackhi_epi64(h, h))));
            largest = c_.totals[a] > largest ? c_.totals[a] : largest;
        }
        clear_lanes();
        return largest;
    }

    // Writes rows and columns 0 .. n of the partition and rates it, as the
    // histogram kernels do (partial_partition.h); false when some record was
    // counted nowhere.
    bool finish(int32_t records, int32_t reject_above, int32_t* partition, PartitionOutcome& outcome) {
        sum_out();
        uint32_t counted = 0, worst = 0;
        int32_t parts = 0;
        for (int32_t r = 0; r <= n_; ++r)
            for (int32_t e = 0; e <= n_; ++e) {
                const int32_t a = answer_of(static_cast<uint32_t>(16 * r + n_ - e), n_);
                const uint32_t v = a >= 0 ? c_.totals[a] : 0;
                partition[partition_side * r + e] = static_cast<int32_t>(v);
                counted += v;
                parts += v != 0;
                worst = v > worst ? v : worst;
            }
        outcome = {static_cast<int32_t>(worst), parts, worst > 0 && static_cast<int64_t>(worst) > reject_above};
        return counted == static_cast<uint32_t>(records);
    }

private:
    VOREL_AVX2 void clear_lanes() {
        for (int32_t a = 0; a < answers_; ++a)
            _mm256_store_si256(reinterpret_cast<__m256i*>(c_.lanes[a]), _mm256_setzero_si256());
        rounds_ = 0;
    }

    ByteCounters& c_;
    int32_t n_, answers_, rounds_ = 0;
};

template <bool kWindows>
VOREL_AVX2 PartitionOutcome run(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                                int32_t* partition, KernelScratch& scratch) {
    const int32_t n = guess.positions;
    const int32_t record_bytes = guess.record_bytes;
    const WidePattern g = avx2::wide_pattern(guess);
    Counters counters(scratch.byte_counters, n);
    RejectionWatch watch(reject_above, count);
    const uint8_t* r = records;
    int32_t i = 0;
    for (; i + round_records <= count; i += round_records, r += round_records * record_bytes) {
        counters.count_round<kWindows>(r, round_groups, record_bytes, g);
        if (watch.due(i + round_records) && watch.passed(counters.sum_out(), i + round_records)) return {0, 0, true};
    }
    const int32_t groups = (count - i) / 8;
    if (groups > 0) counters.count_round<kWindows>(r, groups, record_bytes, g);
    for (i += 8 * groups, r += 8 * groups * record_bytes; i < count; ++i, r += record_bytes)
        counters.count_single(single_cell(r, guess));
    PartitionOutcome outcome;
    if (counters.finish(count, reject_above, partition, outcome)) return outcome;
    return evaluate_guess_avx2(guess, records, count, reject_above, partition, scratch);
}

}  // namespace

VOREL_AVX2 PartitionOutcome evaluate_guess_avx2_bytes(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                                      int32_t reject_above, int32_t* partition,
                                                      KernelScratch& scratch) {
    if (guess.record_bytes > 16) return run<true>(guess, records, count, reject_above, partition, scratch);
    return run<false>(guess, records, count, reject_above, partition, scratch);
}

}  // namespace vorel

#endif
