// Placeholder until the front-end utilities land.
#include "utilities/utility_calls.h"

namespace vorel {
void value_file_call(int32_t* values, const char*, int32_t, int32_t) {
    if (values) values[0] = -1;
}
void bitmap_recolour(vorel_bitmap*, int32_t, int32_t, int32_t) {}
}  // namespace vorel
