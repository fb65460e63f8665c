#include <vek/imglib/filters/box_mean.h>

#include <support/filters.h>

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
    // Each line is flat but for one pixel, so its boxes sum to a multiple of their size or to one less.
    const Image src = painted(imgspec_grey, 3, 255, [](int x, int y) { return x == 1 ? y : y + 1; });
    std::vector<int32_t> radii{4095, 4096, 70'000, 4'210'751, 4'210'752, INT32_MAX};
    for (int32_t rx = 2; rx < 200; ++rx)
        radii.push_back(rx);
    const Image lowered = painted(imgspec_grey, 3, 255, [](int, int y) { return y; });
    const Image flat = painted(imgspec_grey, 3, 255, [](int, int y) { return y + 1; });

    Scoped<bwrectop> op;
    for (const int32_t rx : radii) {
        bwrectop_config(&op, rx, 0);
        EXPECT_TRUE(same_image(filtered(src, &op), lowered)) << rx;
        EXPECT_TRUE(same_image(filtered(flat, &op), flat)) << rx;
    }
}

} // namespace
} // namespace vek::test
