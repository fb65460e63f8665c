/*
 * Compares the conversion from colour to grey with plain integer arithmetic at each SIMD level.
 */
#include <vek/imglib/pixels/convert.h>

#include <support/images.h>

namespace vek::test {
namespace {

TEST(PixelFilters, GreyIsTheWeightedSumOfTheChannels)
{
    on_each_simd_level([] {
        Dice dice;
        Scoped<rgbtobwop> op;
        // The common part is 150 by 5. That width is no multiple of 16, so vectors of that size
        // leave pixels over, and dst's last two lines must keep their noise.
        const Image src = dice.noise(imgspec_colour, 203, 5);
        Image dst = dice.noise(imgspec_grey, 150, 7);
        const Image expected = duplicate(dst);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 150; ++x)
                pixel(expected, x, y) =
                    (11 * pixel(src, x, y, 0) + 59 * pixel(src, x, y, 1) + 30 * pixel(src, x, y, 2)) / 100;

        ASSERT_EQ(image_filter(&src, nullptr, &dst, nullptr, &op), 0);
        EXPECT_TRUE(same_image(dst, expected));
    });
}

} // namespace
} // namespace vek::test
