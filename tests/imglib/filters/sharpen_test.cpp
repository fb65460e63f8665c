/*
 * Checks the grey and colour sharpeners against a slow model that subtracts the mean of a box
 * about each pixel, with places past the edge taken from the nearest pixel inside.
 */
#include <vek/imglib/filters/sharpen.h>

#include <support/filters.h>

namespace vek::test {
namespace {

template <class Op>
void check_sharpening(imgspec kind, int (*setextens)(Op*, uint32_t, uint32_t), int (*setlevel)(Op*, uint32_t))
{
    Scoped<Op> op;
    for_trials(kind, kind, [&](Trial& t, Dice& dice) {
        const int level = dice.between(0, 99);
        setextens(&op, t.rx, t.ry);
        EXPECT_EQ(setlevel(&op, level), 0);
        // Level 100 would make norm zero. The refused call must leave the earlier level in force,
        // since the expected image is built from it.
        EXPECT_EQ(setlevel(&op, 100), -1);

        const int n = (2 * t.rx + 1) * (2 * t.ry + 1);
        const int norm = (100 - level) * n;
        t.check(&op, t.expected([&](int x, int y, int c) {
            const int sum = box_sum(x, y, t.rx, t.ry, [&](int i, int j) { return nearest(t.src, i, j, c); });
            const int pushed = pixel(t.src, x, y, c) * 100 * n - level * sum;
            const int value = kind == imgspec_grey ? pushed / norm : int(float(pushed) * (1 / float(norm)));
            return std::clamp(value, 0, 255);
        }));
    });
}

TEST(Sharpening, PushesEachValueAwayFromTheMean)
{
    check_sharpening(imgspec_grey, bwsharpop_setextens, bwsharpop_setlevel);
    check_sharpening(imgspec_colour, rgbsharpop_setextens, rgbsharpop_setlevel);
}

TEST(Sharpening, OfColourCanComeOutOneLow)
{
    Scoped<rgbsharpop> op;
    // Value and mean are both 1, so pushed equals norm, but multiplying by a rounded reciprocal
    // gives just under 1, which truncates to 0.
    rgbsharpop_setlevel(&op, 3);
    EXPECT_EQ(pixel(filtered(painted(imgspec_colour, 1, 1, [](int, int) { return 1; }), &op), 0, 0), 0);
}

TEST(Sharpening, StaysRightInBoxesWhoseSumsPass32Bits)
{
    Scoped<bwsharpop> op;
    bwsharpop_setlevel(&op, 50);
    // With r = 200 the box about the first pixel holds 201 values of 150 and 200 of 200, a mean of
    // 174.94, and 2 * 150 - 174.94 gives 125.
    for (const uint32_t r : {200, 3000}) {
        bwsharpop_setextens(&op, r, r);
        EXPECT_TRUE(same_image(filtered(line_of({150, 200}), &op), line_of({125, 224}))) << r;
    }
}

} // namespace
} // namespace vek::test
