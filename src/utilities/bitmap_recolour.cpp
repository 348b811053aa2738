// The bitmap recolour of tav6: every pixel of a 24-bit picture that has
// exactly the background colour, taken from the first pixel of the last row in
// memory, gets the new colour. The picture is changed in place in one pass.
#include <cstddef>
#include <cstdint>

#include "utilities/utility_calls.h"

// The record has the layout of the Windows BITMAP structure, whose pointer
// member is naturally aligned: byte 20 on 32-bit builds, byte 24 on 64-bit ones.
static_assert(offsetof(vorel_bitmap, width) == 4);
static_assert(offsetof(vorel_bitmap, height) == 8);
static_assert(offsetof(vorel_bitmap, bytes_per_row) == 12);
static_assert(offsetof(vorel_bitmap, planes) == 16);
static_assert(offsetof(vorel_bitmap, bits_per_pixel) == 18);
static_assert(offsetof(vorel_bitmap, pixels) == (sizeof(void*) == 4 ? 20 : 24));
static_assert(sizeof(vorel_bitmap) == (sizeof(void*) == 4 ? 24 : 32));

namespace vorel {
namespace {

constexpr std::size_t bytes_per_pixel = 3;

// The number of pixel bytes of a picture that can be recoloured, or 0 for one
// to leave alone: a side of 0 or less (two negative sides would multiply to a
// positive count that lies outside the picture), a pixel count beyond the
// 32-bit range, or pixel data larger than the address space can hold from
// where it starts.
std::size_t recolourable_bytes(int32_t width, int32_t height, const void* pixels) {
    if (width <= 0 || height <= 0) return 0;
    const uint64_t pixel_count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixel_count > INT32_MAX) return 0;
    const uint64_t bytes = bytes_per_pixel * pixel_count;
    if (bytes > static_cast<uint64_t>(PTRDIFF_MAX)) return 0;
    if (bytes > UINTPTR_MAX - reinterpret_cast<uintptr_t>(pixels)) return 0;
    return static_cast<std::size_t>(bytes);
}

}  // namespace

void bitmap_recolour(vorel_bitmap* bitmap, int32_t red, int32_t green, int32_t blue) {
    if (!bitmap || !bitmap->pixels) return;
    const int32_t width = bitmap->width;
    const int32_t height = bitmap->height;
    const std::size_t bytes = recolourable_bytes(width, height, bitmap->pixels);
    if (bytes == 0) return;

    unsigned char* const first = static_cast<unsigned char*>(bitmap->pixels);
    const unsigned char* const reference =
        first + bytes_per_pixel * static_cast<std::size_t>(width) * static_cast<std::size_t>(height - 1);
    // Read once: the reference pixel is itself recoloured on the way.
    const unsigned char b0 = reference[0], b1 = reference[1], b2 = reference[2];
    const auto new_blue = static_cast<unsigned char>(blue & 0xFF);
    const auto new_green = static_cast<unsigned char>(green & 0xFF);
    const auto new_red = static_cast<unsigned char>(red & 0xFF);

    for (unsigned char* pixel = first; pixel != first + bytes; pixel += bytes_per_pixel) {
        if (pixel[0] == b0 && pixel[1] == b1 && pixel[2] == b2) {
            pixel[0] = new_blue;
            pixel[1] = new_green;
            pixel[2] = new_red;
        }
    }
}

}  // namespace vorel
