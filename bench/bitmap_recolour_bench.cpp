// tav6 over a screen-sized picture: one pass over the pixel bytes, with half
// the pixels of the background colour so that both branches of the match run.
#include <benchmark/benchmark.h>

#include <vector>

#include "vorel.h"

namespace {

void BM_BitmapRecolour(benchmark::State& state) {
    const int32_t width = 1024, height = 768;
    std::vector<unsigned char> pixels(3u * width * height);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        const bool background = (i / 3) % 2 == 0;
        pixels[i] = background ? 200 : static_cast<unsigned char>(i);
        pixels[i + 1] = 200;
        pixels[i + 2] = 200;
    }
    vorel_bitmap record{};
    record.width = width;
    record.height = height;
    record.bits_per_pixel = 24;
    record.pixels = pixels.data();
    int32_t colour = 0;
    for (auto _ : state) {
        // Alternate so that every round finds the background again.
        tav6(&record, 200 * (colour & 1), 200, 200 * (colour & 1));
        ++colour;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_BitmapRecolour);

}  // namespace
