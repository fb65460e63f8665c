#include <vek/imglib/filters/box_mean.h>

#include <support/filters.h>

#include <algorithm>

namespace vek::test {
namespace {

template <class Op>
void check_means(imgspec kind, int (*config)(Op*, int32_t, int32_t))
{
    Scoped<Op> op;
    for_trials(kind, kind, [&](Trial& t, Dice&) {
        config(&op, t.rx, t.ry);
        t.check(&op, t.expected([&](int x, int y, int c) {
            const double sum =
                box_sum(x, y, t.rx, t.ry, [&](int i, int j) { return nearest(t.src, i, j, c); });
            return static_cast<int>(sum) / ((2 * t.rx + 1) * (2 * t.ry + 1));
        }));
    });
}

TEST(BoxMean, IsTheMeanOfTheBoxWithTheEdgesRepeated)
{
    check_means(imgspec_grey, bwrectop_config);
    check_means(imgspec_colour, rgbrectop_config);
}

TEST(BoxMean, DividesExactlyOnBothSidesOfEveryWholeQuotient)
{
    // Each line is flat but for one pixel, which every box takes in once, so the boxes sum to a multiple of
    // their size or to one less. A quotient that rises with the sum and is right on both sides of every
    // multiple is right for every sum; and as boxes have an odd number of pixels, the widths give every size
    // that a float divides. Lines as wide as 64 pixels, which the larger boxes span, fill whole vectors.
    const auto lines = [](int width, int odd, int others) {
        return painted(imgspec_grey, width, 255,
                       [=](int x, int y) { return y + (x == width / 2 ? odd : others); });
    };
    std::vector<int32_t> radii{4096, 70'000, 4'210'751, 4'210'752, INT32_MAX};
    for (int32_t rx = 2; rx <= 4095; ++rx)
        radii.push_back(rx);

    Scoped<bwrectop> op;
    on_each_simd_level([&] {
        for (const int32_t rx : radii) {
            const int width = rx < 32 ? 3 : 64;
            bwrectop_config(&op, rx, 0);
            EXPECT_TRUE(same_image(filtered(lines(width, 0, 1), &op), lines(width, 0, 0))) << rx;
            EXPECT_TRUE(same_image(filtered(lines(width, 1, 1), &op), lines(width, 1, 1))) << rx;
        }
    });

    // Colour lines whose channels differ, with boxes of each division and of sums in 32 and in 64 bits.
    const auto colour_lines = [](int odd, int others) {
        constexpr int width = 64;
        Image img = blank(imgspec_colour, width, 255);
        for (int y = 0; y < 255; ++y)
            for (int x = 0; x < width; ++x) {
                const int bump = x == width / 2 ? odd : others;
                const int channels[] = {y + bump, 254 - y + bump, y / 2 + bump};
                std::ranges::copy(channels, &pixel(img, x, y));
            }
        return img;
    };
    Scoped<rgbrectop> colour;
    on_each_simd_level([&] {
        for (const int32_t rx : {40, 1000, 4095, 4096, 70'000, 4'210'752, INT32_MAX}) {
            rgbrectop_config(&colour, rx, 0);
            EXPECT_TRUE(same_image(filtered(colour_lines(0, 1), &colour), colour_lines(0, 0))) << rx;
            EXPECT_TRUE(same_image(filtered(colour_lines(1, 1), &colour), colour_lines(1, 1))) << rx;
        }
    });
}

} // namespace
} // namespace vek::test
