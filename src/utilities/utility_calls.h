// Front-end utilities: they use no engine state.
#pragma once

#include <cstdint>

#include "vorel.h"

namespace vorel {

void value_file_call(int32_t* values, const char* file_name, int32_t mode, int32_t count);
void bitmap_recolour(vorel_bitmap* bitmap, int32_t red, int32_t green, int32_t blue);

}  // namespace vorel
