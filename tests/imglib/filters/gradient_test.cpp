/*
 * Holds the gradient filters against a direct calculation: slope finds the change along a row or a
 * column, and magnitude joins the two into one grey value. The limits passed to slope are those of
 * the area, so pixels outside it must have no influence. Fixed lines and a run through all pairs
 * of grey slopes pin down the rounding.
 */
#include <vek/imglib/filters/gradient.h>

#include <support/filters.h>

#include <cmath>

namespace vek::test {
namespace {

// Dividing by the root of 2 keeps two slopes of 255 at 255; a single one gives 180.
int magnitude(int a, int b)
{
    return static_cast<int>(std::sqrt(a * a + b * b) / 1.4142135623730951 + 0.5);
}

/// The slope at position `at` of [begin, end), from `value` (position, channel).
int slope(int at, int begin, int end, int channels, const std::function<int(int, int)>& value)
{
    // At an end the pixel itself stands in for the missing neighbour and the distance falls from 2
    // to 1. On a line one pixel long it is 0, which the max below turns into 1.
    const int before = std::max(at - 1, begin);
    const int after = std::min(at + 1, end - 1);
    int squares = 0;
    for (int c = 0; c < channels; ++c) {
        const int difference = (value(before, c) - value(after, c)) / std::max(after - before, 1);
        squares += difference * difference;
    }
    return std::min(static_cast<int>(std::sqrt(squares) / (channels == 1 ? 1 : 1.4142135623730951)), 255);
}

void check_gradient(imgspec kind, img2op* op)
{
    for_trials(kind, imgspec_grey, [&](Trial& t, Dice&) {
        t.check(op, t.expected([&](int x, int y, int) {
            const auto across = [&](int i, int c) { return pixel(t.src, i, y, c); };
            const auto down = [&](int j, int c) { return pixel(t.src, x, j, c); };
            return magnitude(slope(x, t.from.left, t.from.right, kind, across),
                             slope(y, t.from.top, t.from.bottom, kind, down));
        }));
    });
}

TEST(Gradient, LooksOnlyInsideTheArea)
{
    Scoped<bwgradop> grey;
    Scoped<rgbgradop> colour;
    check_gradient(imgspec_grey, &grey);
    check_gradient(imgspec_colour, &colour);

    // The first pixel has the full slope of 255 over a distance of 1, hence 180; the next have 255
    // / 2, cut to 127, hence 90.
    EXPECT_TRUE(same_image(filtered(line_of({0, 255, 255, 0, 0}), &grey), line_of({180, 90, 90, 90, 0})));
    const Image step = painted(imgspec_colour, 4, 1, [](int x, int) { return x < 2 ? 0 : 255; });
    EXPECT_TRUE(same_image(filtered(step, &colour), line_of({0, 110, 110, 0})));
}

TEST(Gradient, RoundsEveryPairOfSlopesRightly)
{
    Scoped<bwgradop> op;
    const Image src = blank(imgspec_grey, 2, 2);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b <= a; ++b) {
            // Seen from the corner pixel both neighbours are at distance 1, so the slopes are
            // exactly a and b. As magnitude is symmetric, b need not exceed a.
            pixel(src, 1, 0) = a;
            pixel(src, 0, 1) = b;
            ASSERT_EQ(pixel(filtered(src, &op), 0, 0), magnitude(a, b)) << a << ", " << b;
        }
}

} // namespace
} // namespace vek::test
