#include "candidates/admissible_count.h"

#include "engine/engine_state.h"

namespace vorel {

int32_t factorial(int32_t x) {
    int32_t result = 1;
    for (int32_t i = 2; i <= x; ++i) result *= i;
    return result;
}

namespace {

// Part sizes of the partition that `mask` encodes: slot values run down from p
// (the number of set bits) to 0, and each value fills one run of slots.
// Returns false when the mask does not stand for a partition that counts.
bool partition_of_mask(int32_t mask, int32_t n, int32_t k, int32_t q, int32_t parts_minus_one) {
    int32_t* slot = engine.code_digits;
    int32_t* size = engine.colour_tally;
    slot[0] = parts_minus_one;
    for (int32_t i = 1; i < n; ++i) slot[i] = slot[i - 1] - ((mask >> (i - 1)) & 1);
    for (int32_t x = 0; x < q; ++x) size[x] = 0;
    for (int32_t i = 0; i < n; ++i) ++size[slot[i]];
    for (int32_t x = q - 1; x >= 0; --x)
        if (size[x] > k) return false;
    for (int32_t x = q - 1; x >= 1; --x)
        if (size[x] > size[x - 1]) return false;
    return true;
}

// Ways to split n positions into groups of the current part sizes and colour
// the groups distinctly.
int32_t arrangements(int32_t n, int32_t q, int32_t parts_minus_one) {
    const int32_t* size = engine.colour_tally;
    int32_t* groups = engine.guess_digits;
    for (int32_t m = 0; m <= n; ++m) groups[m] = 0;
    for (int32_t x = 0; x < q; ++x) ++groups[size[x]];
    int32_t divisor = 1;
    for (int32_t x = 0; x < q; ++x) divisor *= factorial(size[x]);
    for (int32_t m = n; m >= 1; --m) divisor *= factorial(groups[m]);
    int32_t term = factorial(n) / divisor;
    for (int32_t c = q; c >= q - parts_minus_one; --c) term *= c;
    return term;
}

}  // namespace

int32_t count_admissible(int32_t n, int32_t k, int32_t q) {
    int32_t total = 0;
    for (int32_t mask = (1 << (n - 1)) - 1; mask >= 0; --mask) {
        const int32_t p = __builtin_popcount(static_cast<uint32_t>(mask));
        if (p >= q) continue;
        if (!partition_of_mask(mask, n, k, q, p)) continue;
        total += arrangements(n, q, p);
    }
    return total;
}

}  // namespace vorel
