// tav6: the background colour is the first pixel of the last row in memory,
// matched exactly, and pictures without a sound size are left alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "vorel.h"

namespace vorel {
namespace {

using Bytes = std::vector<unsigned char>;

// A picture in a buffer with guard bytes on both sides, so that a read or
// write outside the pixel data shows as a changed guard (and under the
// sanitizers, as an error for reads beyond the buffer).
struct Picture {
    static constexpr size_t guard = 64;
    static constexpr unsigned char guard_byte = 0xEE;
    std::vector<unsigned char> buffer;
    vorel_bitmap record{};

    Picture(int32_t width, int32_t height, const Bytes& pixels) : buffer(guard + pixels.size() + guard, guard_byte) {
        std::copy(pixels.begin(), pixels.end(), buffer.begin() + guard);
        record.type = 0;
        record.width = width;
        record.height = height;
        record.bytes_per_row = 3 * width;
        record.planes = 1;
        record.bits_per_pixel = 24;
        record.pixels = buffer.data() + guard;
    }
    Bytes pixels() const { return Bytes(buffer.begin() + guard, buffer.end() - guard); }
    bool guards_intact() const {
        for (size_t i = 0; i < guard; ++i) {
            if (buffer[i] != guard_byte || buffer[buffer.size() - 1 - i] != guard_byte) return false;
        }
        return true;
    }
};

struct RecolourCase {
    const char* what;
    int32_t width, height;
    Bytes before;
    int32_t red, green, blue;
    Bytes after;
};

TEST(BitmapRecolour, ReplacesExactlyTheReferenceColour) {
    // One case a block: its picture and its result on lines of their own.
    // clang-format off
    const std::vector<RecolourCase> cases = {
        {"reference differs from the rest", 2, 2,
         {10, 20, 30, 10, 20, 30, 1, 2, 3, 10, 20, 30}, 200, 100, 50,
         {10, 20, 30, 10, 20, 30, 50, 100, 200, 10, 20, 30}},
        {"reference shared by three pixels", 2, 2,
         {1, 2, 3, 10, 20, 30, 10, 20, 30, 10, 20, 30}, 200, 100, 50,
         {1, 2, 3, 50, 100, 200, 50, 100, 200, 50, 100, 200}},
        {"colour arguments use their low 8 bits", 2, 2,
         {1, 2, 3, 10, 20, 30, 10, 20, 30, 10, 20, 30}, 256 + 7, -1, 512,
         {1, 2, 3, 0, 255, 7, 0, 255, 7, 0, 255, 7}},
        {"a difference in one byte is no match", 3, 1,
         {9, 8, 7, 9, 8, 6, 8, 8, 7}, 1, 1, 1,
         {1, 1, 1, 9, 8, 6, 8, 8, 7}},
        {"single pixel", 1, 1, {4, 5, 6}, 30, 20, 10, {10, 20, 30}},
        {"a single row takes its first pixel", 4, 1,
         {1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 2}, 0, 0, 0,
         {0, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2}},
    };
    // clang-format on
    for (const RecolourCase& c : cases) {
        Picture picture(c.width, c.height, c.before);
        EXPECT_EQ(tav6(&picture.record, c.red, c.green, c.blue), 0);
        EXPECT_EQ(picture.pixels(), c.after) << c.what;
        EXPECT_TRUE(picture.guards_intact()) << c.what;
    }
}

TEST(BitmapRecolour, LeavesPicturesWithoutAPositiveSizeAlone) {
    // Pixels of the guard's colour: a reference pixel read from outside the
    // picture would match them all and show as a change.
    const Bytes pixels(12, Picture::guard_byte);
    // clang-format off
    const struct {
        int32_t width, height;
    } sizes[] = {
        {0, 2}, {2, 0}, {0, 0}, {2, -2}, {-2, 2},
        {-2, -2},                  // positive product, yet no picture
        {INT32_MIN, -1},           // its 32-bit product would overflow
        {65536, 65536},            // product 2^32: beyond 32 bits
        {46341, 46341},            // product just beyond INT32_MAX
    };
    // clang-format on
    for (const auto& size : sizes) {
        Picture picture(2, 2, pixels);
        picture.record.width = size.width;
        picture.record.height = size.height;
        EXPECT_EQ(tav6(&picture.record, 9, 9, 9), 0);
        EXPECT_EQ(picture.pixels(), pixels) << size.width << " x " << size.height;
        EXPECT_TRUE(picture.guards_intact());
    }
}

TEST(BitmapRecolour, LeavesPixelDataBeyondTheAddressSpaceAlone) {
    // A pixel count that fits in 32 bits, whose 3 bytes per pixel would run
    // past the top of the address space from an address near its end. The
    // recolour must give up before reading the reference pixel.
    vorel_bitmap record{};
    record.width = 1 << 15;
    record.height = 1 << 15;  // 2^30 pixels, 3 GiB of pixel data
    record.pixels = reinterpret_cast<void*>(UINTPTR_MAX - 4095);
    EXPECT_EQ(tav6(&record, 1, 2, 3), 0);
}

TEST(BitmapRecolour, NullRecordOrPixelsDoNoHarm) {
    EXPECT_EQ(tav6(nullptr, 1, 2, 3), 0);
    vorel_bitmap record{};
    record.width = 2;
    record.height = 2;
    record.pixels = nullptr;
    EXPECT_EQ(tav6(&record, 1, 2, 3), 0);
}

TEST(BitmapRecolour, LargePictureChangesOnlyTheBackground) {
    // 7 x 5 with the reference at the start of the last row; a few pixels
    // differ from it in one byte each.
    const int32_t width = 7, height = 5;
    Bytes pixels;
    for (int32_t i = 0; i < width * height; ++i) {
        const unsigned char tweak = (i % 4 == 1) ? static_cast<unsigned char>(i % 3) : 0;
        pixels.insert(pixels.end(), {static_cast<unsigned char>(40 + (tweak == 1)),
                                     static_cast<unsigned char>(50 + (tweak == 2)), 60});
    }
    Picture picture(width, height, pixels);
    EXPECT_EQ(tav6(&picture.record, 3, 2, 1), 0);
    const Bytes after = picture.pixels();
    for (size_t i = 0; i < pixels.size(); i += 3) {
        const bool background = pixels[i] == 40 && pixels[i + 1] == 50 && pixels[i + 2] == 60;
        const Bytes expected = background ? Bytes{1, 2, 3} : Bytes(pixels.begin() + i, pixels.begin() + i + 3);
        EXPECT_EQ(Bytes(after.begin() + i, after.begin() + i + 3), expected) << "pixel " << i / 3;
    }
    EXPECT_TRUE(picture.guards_intact());
}

}  // namespace
}  // namespace vorel
