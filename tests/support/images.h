// Pictures and rectangles to try operators on, and a plain way to look at their pixels.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/imglib/products.h>
#include <vek/imglib/simd.h>

#include <gtest/gtest.h>

#include <random>

namespace vek::test {

/// A seeded source of test material.
class Dice {
public:
    explicit Dice(uint32_t seed = 1) : engine_(seed) {}

    /// From `low` to `high`, both included.
    int between(int low, int high) { return std::uniform_int_distribution(low, high)(engine_); }

    /// Random bytes, also in the padding, so that a stray write there shows.
    Image noise(imgspec spec, int width, int height);

    /// Mostly inside the image; sometimes reaching out of it, sometimes empty.
    lrect rect_near(const image& img);

private:
    std::mt19937 engine_;
};

/// While it lives, the image library's products are registered.
class ImageProducts {
public:
    ImageProducts() { EXPECT_TRUE(construct(&class_prodtbl, &table_, imglib_products)); }
    ~ImageProducts() { destruct(&table_); }
    ImageProducts(const ImageProducts&) = delete;
    ImageProducts& operator=(const ImageProducts&) = delete;

private:
    prodtbl table_;
};

Image blank(imgspec spec, int width, int height);

/// A copy that shares nothing.
Image duplicate(const image& img);

/// One channel of one pixel. A `T` wider than a byte is the whole pixel.
template <class T = uint8_t>
T& pixel(const image& img, int x, int y, int channel = 0)
{
    const imgdscr* dscr = image_dscr(&img);
    return *reinterpret_cast<T*>(dscr->lines[y] + x * dscr->spec + channel);
}

/// Compares shape and bytes, padding included, and names the first difference.
testing::AssertionResult same_image(const image& actual, const image& expected);

/// Runs `check` once for each instruction set that this processor has, ending with the best.
void on_each_simd_level(auto&& check)
{
    for (const SimdLevel level : {SimdLevel::baseline, SimdLevel::avx2, SimdLevel::avx512}) {
        SCOPED_TRACE(testing::Message() << "SIMD level " << static_cast<int>(level));
        if (simd_limit(level))
            check();
    }
}

} // namespace vek::test
