#include "engine/code_numbering.h"

namespace vorel {

void split_index(int32_t index, int32_t positions, int32_t colours, int32_t* digits, int32_t* tally,
                 int32_t tally_step) {
    for (int32_t c = 0; c < colours; ++c) tally[c] = 0;
    for (int32_t p = 0; p < positions; ++p) {
        const int32_t colour = index % colours;
        digits[p] = colour;
        tally[colour] += tally_step;
        index /= colours;
    }
}

int32_t digits_to_index(const int32_t* digits, int32_t positions, int32_t colours) {
    int32_t index = 0;
    for (int32_t p = positions - 1; p >= 0; --p) index = index * colours + digits[p];
    return index;
}

}  // namespace vorel
