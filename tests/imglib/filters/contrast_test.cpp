// The variance filters, and the grip points that build on them.

#include <vek/imglib/filters/grip.h>

#include <support/filters.h>

#include <cmath>
#include <map>
#include <vector>

namespace vek::test {
namespace {

// Works in double, as the product of two large box sides would overflow an int. Pixels beyond the
// image count too, since the edges are repeated there.
double pixels_in_box(const Trial& t)
{
    return (2.0 * t.rx + 1) * (2.0 * t.ry + 1);
}

// Takes the mean of the squares less the square of the mean, adds this up over the channels and
// divides by `unit`. For the values 0, 0, 255 in one channel that is 65025 / 3 - 65025 / 9 = 14450
// before the division.
double variance_at(const Trial& t, int x, int y, double unit)
{
    double squares = 0;
    double squared_sums = 0;
    for (int c = 0; c < image_dscr(&t.src)->spec; ++c) {
        const auto value = [&](int i, int j) { return nearest(t.src, i, j, c); };
        const double sum = box_sum(x, y, t.rx, t.ry, value);
        squared_sums += sum * sum;
        squares += box_sum(x, y, t.rx, t.ry, [&](int i, int j) { return value(i, j) * value(i, j); });
    }
    const double n = pixels_in_box(t);
    return squares / (n * unit) - squared_sums / (n * n * unit);
}

// Adds up the square of the matrix of second differences over the box and returns the smaller
// eigenvalue of the sum, divided by the box size. Along a straight upright edge gyy and gxy are 0,
// so m22, m12 and the determinant are 0 and so is the bend; it takes curvature in two directions
// to give more.
double bend_at(const Trial& t, int x, int y)
{
    const lrect whole = area_whole(image_dscr(&t.src));
    double m11 = 0, m22 = 0, m12 = 0;
    // Columns stop one short of the image's sides, where a second difference would lack a
    // neighbour, while rows outside the image count again as the edge row. An image less than
    // three pixels wide leaves no columns, and the bend is 0. The divisor stays the full box size
    // all the same.
    for (int row = y - t.ry; row <= y + t.ry; ++row)
        for (int i = std::max(x - t.rx, 1); i <= std::min(x + t.rx, whole.right - 2); ++i)
            for (int c = 0; c < image_dscr(&t.src)->spec; ++c) {
                const int j = std::clamp(row, 0, whole.bottom - 1);
                const auto p = [&](int dx, int dy) { return nearest(t.src, i + dx, j + dy, c); };
                const int gxx = p(1, 0) + p(-1, 0) - 2 * p(0, 0);
                const int gyy = p(0, 1) + p(0, -1) - 2 * p(0, 0);
                // The division is in whole numbers and drops the fraction towards zero, so 255
                // gives 63 and -255 gives -63. The filters are held to the same values.
                const int gxy = (p(1, 1) + p(-1, -1) - p(1, -1) - p(-1, 1)) / 4;
                m11 += gxy * gxy + gxx * gxx;
                m22 += gxy * gxy + gyy * gyy;
                m12 += gxy * (gxx + gyy);
            }
    const double trace = (m11 + m22) * 0.5;
    const double determinant = m11 * m22 - m12 * m12;
    // `trace` is already half the trace, so this is the larger eigenvalue; the smaller one follows
    // as the determinant divided by it. On flat ground both are 0, and the test below keeps 0 / 0
    // out.
    const double larger = trace + std::sqrt(trace * trace - determinant);
    return larger != 0 ? determinant / (larger * pixels_in_box(t)) : 0;
}

double grip_at(const Trial& t, int x, int y)
{
    const double bend = bend_at(t, x, y);
    return variance_at(t, x, y, 49152) * (bend * bend);
}

// One channel without a 255 anywhere in the box is enough to give a measure. Only a box in which
// every channel reaches 255 somewhere yields 0.
double clipping_grip_at(const Trial& t, int x, int y)
{
    for (int c = 0; c < image_dscr(&t.src)->spec; ++c)
        if (box_sum(x, y, t.rx, t.ry, [&](int i, int j) { return nearest(t.src, i, j, c) == 255; }) == 0)
            return bend_at(t, x, y) * std::sqrt(variance_at(t, x, y, 49152));
    return 0;
}

/// Holds the filter against `measure`, scaled to each row's largest and then to the largest of all.
double check_normalised(const Trial& t, img2op* op, int threshold, double (*measure)(const Trial&, int, int))
{
    std::map<std::pair<int, int>, double> measures;
    std::map<int, double> row_largest;
    double largest = 0;
    for (int y = t.from.top; y < t.from.bottom; ++y)
        for (int x = t.from.left; x < t.from.right; ++x) {
            // Rounding can leave a variance a little below zero, which must not count as a
            // measure.
            const double value = measures[{x, y}] = std::max(0.0, measure(t, x, y));
            row_largest[y] = std::max(row_largest[y], value);
            largest = std::max(largest, value);
        }
    // Scaling takes two steps, each rounded, and the order matters to the last digit. A measure of
    // 2 in a row whose largest is 4, with 16 the largest of all, becomes 128 and then 4 / 16 * 128
    // = 32. A row of zeros returns early, which also avoids dividing by zero when the whole area
    // is 0.
    t.check(op, t.expected([&](int x, int y, int) {
        if (row_largest[y] == 0)
            return 0;
        const double first = std::floor(measures[{x, y}] / row_largest[y] * 255 + 0.5);
        const int second = static_cast<int>(row_largest[y] / largest * first + 0.5);
        return second > threshold ? second : 0;
    }));
    return largest;
}

template <class Op>
void check_grip(imgspec kind, int (*config)(Op*, int32_t, int32_t, double),
                double (*measure)(const Trial&, int, int))
{
    Scoped<Op> op;
    double largest = 0;
    for_trials(kind, imgspec_grey, [&](Trial& t, Dice& dice) {
        // The first throw makes the threshold 0 in part of the trials, so that small values are
        // compared as well and not just blacked out.
        const int threshold = dice.between(0, 1) * dice.between(0, 255);
        ASSERT_EQ(config(&op, t.rx, t.ry, threshold / 255.0), 0);
        const double found = check_normalised(t, &op, threshold, measure);
        // The op serves all the trials, and a run over an empty area must leave its maxvalue as
        // the last run set it, so the earlier largest stays the expected one.
        largest = area_empty(t.from) ? largest : found;
        EXPECT_EQ(op.maxvalue, largest);
    });
}

TEST(Variance, OfGreyIsScaledAbsolutely)
{
    Scoped<bwvarop> op;
    for_trials(imgspec_grey, imgspec_grey, [&](Trial& t, Dice&) {
        bwvarop_config(&op, t.rx, t.ry);
        t.check(&op, t.expected([&](int x, int y, int) { return variance_at(t, x, y, 16384) * 255; }));
    });

    // With three pixels across, the boxes that hold the 255 have a variance of 14450, and 14450 /
    // 16384 * 255 = 224.9 is cut to 224, not rounded to 225.
    bwvarop_config(&op, 1, 0);
    EXPECT_TRUE(same_image(filtered(line_of({0, 0, 255, 0, 0}), &op), line_of({0, 224, 224, 224, 0})));

    // The box around the 32 has a variance of exactly 15/255, which a product with a rounded reciprocal
    // puts just below. Led by flat pixels, it also lies far into a line, once a whole number of vectors
    // long and once not.
    bwvarop_config(&op, 8, 3);
    // The middle box holds eight 64s, one 32 and eight 0s: 33792 / 17 - 32 * 32 = 16384 / 17,
    // which scales to 255 / 17 = 15. The seven lines of the box all repeat the one row and change
    // nothing.
    const std::vector<int> steps{64, 64, 64, 64, 64, 64, 64, 64, 32, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<int> variances{0, 4, 7, 9, 11, 13, 14, 14, 15, 14, 14, 13, 11, 9, 7, 4, 0};
    // These leads make lines of 17, 128 and 137 pixels. The flat part equals the first step, which
    // the edge would repeat anyway, so the variances stay the same.
    for (const int lead : {0, 111, 120}) {
        const auto led = [&](const std::vector<int>& values, int flat) {
            Image img = blank(imgspec_grey, lead + static_cast<int>(values.size()), 1);
            std::fill_n(&pixel(img, 0, 0), lead, flat);
            std::ranges::copy(values, &pixel(img, lead, 0));
            return img;
        };
        on_each_simd_level(
            [&] { EXPECT_TRUE(same_image(filtered(led(steps, 64), &op), led(variances, 0))) << lead; });
    }
}

TEST(Variance, OfColourIsScaledToTheLargest)
{
    Scoped<rgbvarop> op;
    for_trials(imgspec_colour, imgspec_grey, [&](Trial& t, Dice&) {
        rgbvarop_config(&op, t.rx, t.ry);
        const double largest = check_normalised(
            t, &op, 0, [](const Trial& t, int x, int y) { return variance_at(t, x, y, 49152); });
        EXPECT_EQ(op.maxvar, largest);
    });
}

TEST(Variance, StaysRightInBoxesWhoseSumsPass32Bits)
{
    // This line is wide enough that the sums along it pass 32 bits inside the vector kernels, not only in the
    // edges that every box shares.
    Dice dice;
    // The Trial only carries the picture and the radii to variance_at; both are replaced below.
    Trial wide(dice, 1, imgspec_grey, imgspec_grey);
    wide.src = painted(imgspec_grey, 64, 1, [&](int, int) { return 255 * dice.between(0, 1); });
    Scoped<bwvarop> grey;
    Scoped<rgbvarop> colour;
    // At radius 128 the squares of a channel add up to at most 257 * 257 * 65025 = 4294836225,
    // just under 2^32; the other two radii can go well past it.
    for (const int r : {128, 300, 405}) {
        SCOPED_TRACE(r);
        bwvarop_config(&grey, r, r);
        rgbvarop_config(&colour, r, r);
        wide.rx = wide.ry = r;
        Image wanted = blank(imgspec_grey, 64, 1);
        for (int x = 0; x < 64; ++x)
            pixel(wanted, x, 0) = static_cast<int>(variance_at(wide, x, 0, 16384) * 255);
        on_each_simd_level([&] {
            EXPECT_TRUE(same_image(filtered(line_of({0, 255}), &grey), line_of({253, 253})));
            EXPECT_TRUE(same_image(filtered(wide.src, &grey), wanted));
            for (const int value : {251, 253, 255}) {
                const Image flat = painted(imgspec_colour, 9, 4, [=](int, int) { return value; });
                // The -1 shows whether the run wrote maxvar at all. It has to come out as exactly
                // 0, because the result is scaled to the largest and the least rounding error
                // would be blown up to full white.
                colour.maxvar = -1;
                EXPECT_TRUE(same_image(filtered(flat, &colour), blank(imgspec_grey, 9, 4)));
                EXPECT_EQ(colour.maxvar, 0);
            }
        });
    }
}

TEST(GripPoints, AreTheVarianceTimesTheSquaredBend)
{
    check_grip(imgspec_grey, bwgripop_config, grip_at);
    check_grip(imgspec_colour, rgbgripop_config, grip_at);
}

TEST(GripPoints, ThatClipAreTheDeviationTimesTheBendOfUnsaturatedBoxes)
{
    check_grip(imgspec_grey, bwclipgripop_config, clipping_grip_at);
    check_grip(imgspec_colour, rgbclipgripop_config, clipping_grip_at);
}

TEST(GripPoints, StayRightInBoxesWhoseSumsPass32Bits)
{
    Dice dice;
    Trial t(dice, 1, imgspec_grey, imgspec_grey);
    t.src = painted(imgspec_grey, 6, 5, [&](int, int) { return 255 * dice.between(0, 1); });
    t.rx = t.ry = 130;
    double largest = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            largest = std::max(largest, grip_at(t, x, y));

    // Guards against a random picture without any grip, on which the comparison below would prove
    // little.
    EXPECT_GT(largest, 0);

    Scoped<bwgripop> op;
    ASSERT_EQ(bwgripop_config(&op, t.rx, t.ry, 0), 0);
    on_each_simd_level([&] {
        op.maxvalue = -1;
        filtered(t.src, &op);
        EXPECT_EQ(op.maxvalue, largest);
    });
}

TEST(GripPoints, FireOnACornerButNotOnAnEdgeOrAHighlight)
{
    const auto corner = [](int value) {
        return painted(imgspec_grey, 40, 40, [=](int x, int y) { return x >= 20 && y >= 20 ? value : 30; });
    };
    const Image black = blank(imgspec_grey, 40, 40);
    Scoped<bwclipgripop> op;
    // Half of 255 rounds to a threshold of 128, and only values above it survive.
    bwclipgripop_config(&op, 2, 2, 0.5);

    const Image found = filtered(corner(254), &op);
    EXPECT_GT(pixel(found, 20, 20), op.threshold);
    // Whatever is found has to lie within three pixels of the corner at (20, 20), both across and
    // down.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_TRUE(pixel(found, x, y) == 0 || std::max(std::abs(x - 20), std::abs(y - 20)) <= 3);

    const Image edge = painted(imgspec_grey, 40, 40, [](int x, int) { return x >= 20 ? 200 : 30; });
    EXPECT_TRUE(same_image(filtered(edge, &op), black));
    EXPECT_EQ(op.maxvalue, 0);
    // At 255 each box that touches the bright square is saturated and gives 0, and the others are
    // flat, so nothing is left of the corner that fired at 254.
    EXPECT_TRUE(same_image(filtered(corner(255), &op), black));
}

TEST(GripPoints, KeepTheirParametersWhenTheFractionIsRefused)
{
    Scoped<rgbgripop> op;
    ASSERT_EQ(rgbgripop_config(&op, 2, 3, 0.5), 0);
    for (const double fraction : {-0.1, 1.5, std::nan("")})
        EXPECT_EQ(rgbgripop_config(&op, 7, 7, fraction), -1);
    // The radii 7 from the refused calls must not have been stored before the fraction was
    // checked.
    EXPECT_EQ(std::tuple(op.rx, op.ry, op.threshold), std::tuple(2, 3, 128u));
}

} // namespace
} // namespace vek::test
