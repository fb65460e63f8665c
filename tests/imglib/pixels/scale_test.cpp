/*
 * Checks the image filters that resize one rectangle of pixels into another against slow models
 * written out here. Several tests make a source and a destination Area and give expect_scaling a
 * rule that computes one channel value for a place in the destination. That helper runs the filter
 * and compares the whole destination image, so pixels that must keep their old value are checked
 * too. Rules count places from the rectangle's corner, not from the image's.
 */
#include <vek/imglib/pixels/scale.h>
#include <vek/imglib/pixels/zoom.h>

#include "trials.h"
#include <support/output.h>

#include <chrono>
#include <cmath>

namespace vek::test {
namespace {

/// The mean of those places of a block that the area has.
int block_mean(const Area& area, const lrect& block, int channel)
{
    // At least one place of the block must lie in both the rectangle and the image, because count
    // is the divisor.
    int sum = 0, count = 0;
    for (int k = block.top; k < block.bottom; ++k)
        for (int i = block.left; i < block.right; ++i)
            if (area.has(i, k)) {
                sum += area.at(i, k)[channel];
                ++count;
            }
    // Integer division cuts the mean off: 10, 11, 11 and 11 add up to 43 and give 10.
    return sum / count;
}

/// Runs a filter and compares each pixel with `rule` (i, k, channel), which gives -1 to leave it alone.
void expect_scaling(const Area& src, Area& dst, img2op* op, const std::function<int(int, int, int)>& rule)
{
    // The copy is taken before the filter runs. Places that the rule leaves alone and places
    // outside the rectangle so keep their old bytes in it, and any stray write shows as a
    // difference.
    const Area expected = dst.detached();
    dst.each([&](int i, int k) {
        for (int channel = 0; channel < op->outspec; ++channel)
            if (const int value = rule(i, k, channel); value >= 0)
                expected.at(i, k)[channel] = value;
    });
    ASSERT_EQ(filter(src, dst, op), 0);
    EXPECT_TRUE(same_image(dst.img, expected.img));
}

// Checks a reduction by whole factors. The factors are not passed to the filter, which has only
// the sizes of the two rectangles to go by.
template <class Op>
void expect_zoom(Dice& dice, int across, int down)
{
    Scoped<Op> op;
    const int width = dice.between(1, 1200 / across);
    Area dst(dice, op.outspec, width, dice.between(1, 5));
    // The source is sized from the destination rectangle, and an empty one would also give the
    // extra columns below a negative upper limit.
    if (area_empty(dst.rect))
        return;
    // The image holds all blocks and one place more. With a corner at 0 or 1 everything fits; with
    // other corners the rectangle reaches past the image on one side.
    Area src(dice, op.outspec, dst.width() * across + 1, dst.height() * down + 1);
    const int left = dice.between(-3, 4), top = dice.between(-3, 4);
    // The extra columns stay fewer than the destination's columns, so the whole factor does not
    // change: 5 columns at a factor of 3 get 15 to 19 source columns, and 19 / 5 is still 3.
    src.rect = {left, top, left + dst.width() * across + dice.between(0, dst.width() - 1),
                top + dst.height() * down};

    // A block that the source's far edge cuts takes the block before it along.
    const auto cut_short = [](int block, int factor, int room, int blocks) {
        // With a factor of 2, 4 blocks and room for 7 places, block 3 is cut. Block 2, the last
        // whole one, is then left unchecked as well, since 7 / 2 - 1 is 2.
        return room % factor != 0 && room < blocks * factor && block == room / factor - 1;
    };
    // Blocks are counted only up to the destination image's far edge, as those beyond it are not
    // drawn and need no source.
    const int blocks_across = std::min(dst.rect.right, dst.whole().right) - dst.rect.left;
    const int blocks_down = std::min(dst.rect.bottom, dst.whole().bottom) - dst.rect.top;
    expect_scaling(src, dst, &op, [&](int i, int k, int channel) {
        const lrect block{i * across, k * down, (i + 1) * across, (k + 1) * down};
        // Two opposite corners are enough: the rectangle and the image both have straight sides,
        // so whatever lies between the corners is inside too.
        if (!src.has(block.left, block.top) || !src.has(block.right - 1, block.bottom - 1) ||
            cut_short(i, across, src.whole().right - left, blocks_across) ||
            cut_short(k, down, src.whole().bottom - top, blocks_down))
            return -1;
        return block_mean(src, block, channel);
    });
}

TEST(Zoom, EachPixelIsTheMeanOfAWholeBlock)
{
    many_trials([](Dice& dice) {
        expect_zoom<bwzoomop>(dice, 2, 2);
        expect_zoom<rgbzoomop>(dice, 2, 2);
        expect_zoom<bwzoomop>(dice, dice.between(1, 5), dice.between(1, 5));
        expect_zoom<rgbzoomop>(dice, dice.between(1, 5), dice.between(1, 5));
    });
}

TEST(Zoom, DoesNotEnlargeAndSkipsAnEmptyDestination)
{
    Scoped<bwzoomop> op;
    const Image src = white(imgspec_grey, 4, 4);
    Image dst = blank(imgspec_grey, 8, 8);
    // The source is 4 by 4, so five columns or five lines would enlarge it and are refused with
    // -1. A rectangle without lines or columns is no error and gives 0.
    for (const auto& [rect, result] :
         {std::pair{lrect{0, 0, 5, 2}, -1}, {{0, 0, 2, 5}, -1}, {{0, 0, 2, 0}, 0}, {{0, 0, 0, 2}, 0}})
        EXPECT_EQ(image_filter(&src, nullptr, &dst, &rect, &op), result);
    EXPECT_TRUE(same_image(dst, blank(imgspec_grey, 8, 8)));
}

TEST(Scale, TakesTheNearestPixelThatTheSourceHas)
{
    Scoped<imgscale> op;
    many_trials([&](Dice& dice) {
        const Area src(dice, imgspec_colour);
        Area dst(dice, imgspec_colour);
        // The step is added again and again instead of multiplied, because the two round
        // differently and a position near a half could fall to the other pixel. Position 2.5 takes
        // pixel 3.
        const auto nearest = [](double position, double step, int steps, int size) {
            while (steps-- > 0)
                position += step;
            return std::clamp<int>(std::floor(position + 0.5), 0, size - 1);
        };
        expect_scaling(src, dst, &op, [&](int i, int k, int channel) {
            const int x = nearest(src.rect.left, 1.0 * src.width() / dst.width(), i, src.whole().right);
            const int y = nearest(src.rect.top, 1.0 * src.height() / dst.height(), k, src.whole().bottom);
            // An empty source rectangle must leave the destination as it was, while the filter
            // still returns 0.
            return area_empty(src.rect) ? -1 : pixel(src.img, x, y, channel);
        });
    });
}

/// The source columns (or lines) that imgscale takes for the destination's, found as it is defined: one step
/// after the other from the area's first; -1 where it takes none.
std::vector<int> stepped_samples(const lrect& s, const lrect& d, int32_t lrect::*begin, int32_t lrect::*end,
                                 int source_size, int size)
{
    std::vector<int> samples(size, -1);
    // The leading 0.0 makes each subtraction a floating-point one, so ends that lie far apart
    // cannot overflow int32_t.
    const double step = (0.0 + s.*end - s.*begin) / (0.0 + d.*end - d.*begin);
    double position = s.*begin;
    // Places before the image are walked through but not stored, since their steps decide the
    // position at place 0. An empty destination range never enters the loop, so its step does not
    // matter.
    for (int64_t i = d.*begin; i < d.*end && i < size && position < s.*end; ++i, position += step)
        if (i >= 0)
            samples[i] = std::clamp<int>(std::floor(position + 0.5), 0, source_size - 1);
    return samples;
}

TEST(Scale, ADestinationAreaThatStartsFarOutsideIsSampledAsStepByStep)
{
    Scoped<imgscale> op;
    Dice dice;
    const Image src = dice.noise(imgspec_colour, 50, 40);
    // In the first case a step is 50 / 10,000,060. Column 0 comes after ten million steps, at
    // about 49.9997, which rounds to 50 and is clamped to 49.
    std::vector<std::pair<lrect, lrect>> cases = {
        {{0, 0, 50, 40}, {-10'000'000, -3'000'001, 60, 30}},
        {{-30, -20, 50, 40}, {-4'000'000, -1'234'567, 45, 12}},
        {{3, 5, 47, 38}, {-(1 << 24), -(1 << 23), 40, 1 << 22}},
        {{-1'000'000, 0, 50, 40}, {-9'999'999, -100, 10'000'000, 37}},
        {{0, 0, 3, 40}, {-7'000'000, 0, 3'000'000, 40}}, // ties: steps of 3 / 10^7
    };
    for (int round = 0; round < 20; ++round) {
        const int left = -dice.between(0, 2'000'000);
        const int top = -dice.between(0, 2'000'000);
        // The far edges can fall at or before the image's first place, in which case nothing may
        // be drawn.
        cases.push_back({dice.rect_near(src), {left, top, dice.between(-5, 60), dice.between(-5, 60)}});
    }
    for (const auto& [s, d] : cases) {
        SCOPED_TRACE(testing::Message()
                     << s.left << " " << s.top << " " << s.right << " " << s.bottom << " into " << d.left
                     << " " << d.top << " " << d.right << " " << d.bottom);
        // Noise instead of a blank image makes it visible when a place that takes no sample is
        // overwritten.
        Image dst = dice.noise(imgspec_colour, 40, 30);
        const Image expected = duplicate(dst);
        if (!area_empty(s)) {
            const auto columns = stepped_samples(s, d, &lrect::left, &lrect::right, 50, 40);
            const auto lines = stepped_samples(s, d, &lrect::top, &lrect::bottom, 40, 30);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    if (columns[x] >= 0 && lines[y] >= 0)
                        std::copy_n(&pixel(src, columns[x], lines[y]), 3, &pixel(expected, x, y));
        }
        ASSERT_EQ(image_filter(&src, &s, &dst, &d, &op), 0);
        EXPECT_TRUE(same_image(dst, expected));
    }
}

TEST(Scale, ADestinationAreaAsLargeAsTheCoordinatesTakesTheSourcesMiddle)
{
    Scoped<imgscale> op;
    const Image src = Dice().noise(imgspec_colour, 50, 50);
    Image dst = blank(imgspec_colour, 50, 50);
    // This rectangle is 2^32 - 1 places wide, more than an int32_t can hold. Column 0 lies 2^31
    // steps in, at about position 25, and the 49 steps after it add less than a millionth.
    const lrect everything{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(image_filter(&src, nullptr, &dst, &everything, &op), 0);
    // Stepping through the two thousand million places before the image took many seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_TRUE(std::equal(&pixel(dst, x, y), &pixel(dst, x, y) + 3, &pixel(src, 25, 25)))
                << x << ", " << y;
}

/// An area of that size in the middle of its image.
Area framed(Dice& dice, int width, int height)
{
    // The margin is two columns on the left, one on the right and one line above and below. It
    // holds noise, so a write outside the rectangle changes bytes that are compared.
    Area area(dice, imgspec_colour, width + 3, height + 2);
    area.rect = {2, 1, 2 + width, 1 + height};
    return area;
}

TEST(FineScale, ShrinkingAveragesBoxes)
{
    Scoped<imgfscale> op;
    many_trials([&](Dice& dice) {
        Area dst = framed(dice, dice.between(1, 9), dice.between(1, 9));
        const Area src = framed(dice, dst.width() + dice.between(1, 30), dst.height() + dice.between(1, 30));
        const double fx = 1.0 * src.width() / dst.width(), fy = 1.0 * src.height() / dst.height();
        expect_scaling(src, dst, &op, [&](int i, int k, int channel) {
            // From 9 columns to 3, fx is 3. Place 1 has x = 3 and averages columns 2 to 4; place 0
            // would begin at -0.5, which is cut to 0, and averages columns 0 and 1.
            const int x = i * fx, y = k * fy;
            return block_mean(src,
                              lrect(x - fx / 2 + 1, y - fy / 2 + 1, x + int(fx / 2) + 1, y + int(fy / 2) + 1),
                              channel);
        });
    });
}

TEST(FineScale, OtherSizesAreSampledInFixedPoint)
{
    Scoped<imgfscale> op;
    Dice dice;
    for (const auto& [from, to] :
         {std::pair{lpnt{5, 4}, lpnt{5, 4}}, {{2, 2}, {4, 4}}, {{3, 7}, {10, 3}}, {{40'000, 1}, {7, 2}}}) {
        const Area src = framed(dice, from.x, from.y);
        Area dst = framed(dice, to.x, to.y);
        // The factors have 16 fractional bits and are themselves cut off. From 40,000 columns to
        // 7, fx is 374,491,428, and place 6 gives a product beyond 2^31, hence the 64-bit type.
        const int64_t fx = from.x * 65536L / to.x, fy = from.y * 65536L / to.y;
        expect_scaling(src, dst, &op,
                       [&](int i, int k, int c) { return src.at(i * fx >> 16, k * fy >> 16)[c]; });
    }
}

TEST(FineScale, QualityOneInterpolates)
{
    Scoped<imgfscale> op;
    imgfscale_set_quality(&op, 0x10001);
    Dice dice;
    for (const int height : {1, 3}) {
        const Area src = framed(dice, 3, height);
        // Linear interpolation in x and y reproduces such a surface exactly between its samples.
        // Its largest value here, at x = y = c = 2, is 160 and fits a byte.
        const auto plane = [](double x, double y, int c) { return 41 * x + 22 * y + 8 * x * y + c; };
        src.each([&](int i, int k) {
            for (int c = 0; c < 3; ++c)
                src.at(i, k)[c] = plane(i, k, c);
        });
        Area dst = framed(dice, 8, 4);
        // Three columns spread over eight give a step of (3 - 1) / 8, a quarter. A source of one
        // line has a step of 0 downwards, so each line is taken from it.
        expect_scaling(src, dst, &op,
                       [&](int i, int k, int c) { return plane(i / 4.0, k * (height - 1) / 4.0, c); });
    }
}

TEST(FineScale, InterpolationTruncatesTheWeightedSumOfFourNeighbours)
{
    Scoped<imgfscale> op;
    imgfscale_set_quality(&op, imgfscale_bilinear);
    // Splits a place's position into the sample before it and the weight of the one after. From 3
    // to 8, place 5 lies at 1.25 and gives 1 and 0.25. The position stays below from - 1, so the
    // sample at x + 1 exists.
    const auto position = [](int place, int from, int to) {
        double sum = 0;
        while (place-- > 0)
            sum += (from - 1.0) / to;
        return std::pair(int(sum), sum - int(sum));
    };
    many_trials([&](Dice& dice) {
        const Area src = framed(dice, dice.between(2, 9), dice.between(2, 9));
        Area dst = framed(dice, src.width() + dice.between(1, 20), dice.between(1, 20));
        expect_scaling(src, dst, &op, [&](int i, int k, int c) {
            const auto [x, tx] = position(i, src.width(), dst.width());
            const auto [y, ty] = position(k, src.height(), dst.height());
            return src.at(x, y)[c] * (1 - tx) * (1 - ty) + src.at(x + 1, y)[c] * tx * (1 - ty) +
                   src.at(x, y + 1)[c] * ty * (1 - tx) + src.at(x + 1, y + 1)[c] * tx * ty;
        });
    });
}

TEST(FineScale, SaysWhenThereIsNothingToDo)
{
    Scoped<imgfscale> op;
    Dice dice;
    Area dst = framed(dice, 2, 2);
    // The rectangle itself has a size, but the image is only 5 columns wide, so no part of it is
    // left to draw.
    dst.rect = {9, 0, 12, 2};
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(filter(framed(dice, 2, 2), dst, &op), 0); }),
              "imgfscale_exec() srcrect or destrect empty() - nothing to be done\n");
}

} // namespace
} // namespace vek::test
