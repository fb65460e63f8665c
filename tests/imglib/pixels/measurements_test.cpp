/*
 * Checks the operators that measure an image: sums, means, histograms, clipping flags and moments.
 * Random areas are listed pixel by pixel, and the expected figures come from plain loops and
 * standard algorithms over those lists. Operators are often reused across trials, so figures left
 * from an earlier run would show. Large bright images try the width of the counters, and the last
 * test evaluates histograms without an image.
 */
#include <vek/imglib/pixels/histogram.h>
#include <vek/imglib/pixels/moments.h>
#include <vek/imglib/pixels/statistics.h>

#include "trials.h"

#include <array>
#include <cmath>
#include <numeric>

namespace vek::test {
namespace {

using Samples = std::vector<int>;
using Counts = std::vector<uint32_t>;

// Lists one channel of the area's pixels. An empty area gives an empty list, from which the
// functions below get zeros.
Samples samples_of(const Area& area, int channel)
{
    Samples samples;
    area.each([&](int i, int k) { samples.push_back(area.at(i, k)[channel]); });
    return samples;
}

uint32_t sum(const Samples& samples)
{
    return std::accumulate(samples.begin(), samples.end(), 0U);
}

// The 0.0 makes the addition run in double; an int would overflow after some 33,000 samples of
// 255.
double sum_of_squares(const Samples& samples)
{
    return std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
}

Counts counts_of(const Samples& samples)
{
    Counts counts(256);
    for (const int sample : samples)
        ++counts[sample];
    return counts;
}

int analyze(const Area& area, img1op* op)
{
    return image_analyze(&area.img, &area.rect, op);
}

TEST(Measurements, GreySumsAndHistogramMatchThePixels)
{
    Scoped<bwstatop> first;
    Scoped<bwstat2op> second;
    Scoped<bwhistop> histogram;
    many_trials([&](Dice& dice) {
        const Area area(dice, imgspec_grey);
        const Samples grey = samples_of(area, 0);
        ASSERT_EQ(analyze(area, &first) | analyze(area, &second), 0);
        EXPECT_EQ(std::tuple(first.sum, first.count), std::tuple(sum(grey), grey.size()));
        EXPECT_EQ(std::tuple(second.sum, second.sumsq, second.count),
                  std::tuple(sum(grey), sum_of_squares(grey), grey.size()));

        // An empty area makes the histogram refuse and keep its old counts, so they are saved
        // before the run.
        const Counts before(histogram.hist, histogram.hist + 256);
        EXPECT_EQ(analyze(area, &histogram), grey.empty() ? -1 : 0);
        EXPECT_TRUE(std::ranges::equal(histogram.hist, grey.empty() ? before : counts_of(grey)));
    });
}

TEST(Measurements, ColourSumsMeansAndHistogramsMatchThePixels)
{
    Scoped<rgbstatop> first;
    Scoped<rgbstat2op> second;
    Scoped<rgbavrgop> mean;
    Scoped<rgbhistop> histogram;
    many_trials([&](Dice& dice) {
        const Area area(dice, imgspec_colour);
        const Samples blue = samples_of(area, 0), green = samples_of(area, 1), red = samples_of(area, 2);
        ASSERT_EQ(analyze(area, &first) | analyze(area, &second) | analyze(area, &mean), 0);
        const std::tuple sums(sum(red), sum(green), sum(blue), red.size());
        EXPECT_EQ(std::tuple(first.sumred, first.sumgreen, first.sumblue, first.count), sums);
        EXPECT_EQ(std::tuple(second.sumred, second.sumgreen, second.sumblue, second.count), sums);
        EXPECT_EQ(std::tuple(second.sumsqred, second.sumsqgreen, second.sumsqblue),
                  std::tuple(sum_of_squares(red), sum_of_squares(green), sum_of_squares(blue)));

        const auto mean_of = [](const Samples& s) { return s.empty() ? 0 : 1.0 * sum(s) / s.size(); };
        EXPECT_EQ(std::tuple(mean.meanred, mean.meangreen, mean.meanblue),
                  std::tuple(mean_of(red), mean_of(green), mean_of(blue)));
        EXPECT_EQ(mean.meancolor, rgb24(mean_of(blue), mean_of(green), mean_of(red)));

        // Cleared first, so that a refused empty area can be expected to show zero counts.
        rgbhistop_clear(&histogram);
        EXPECT_EQ(analyze(area, &histogram), red.empty() ? -1 : 0);
        EXPECT_TRUE(std::ranges::equal(histogram.histred, counts_of(red)));
        EXPECT_TRUE(std::ranges::equal(histogram.histgreen, counts_of(green)));
        EXPECT_TRUE(std::ranges::equal(histogram.histblue, counts_of(blue)));
    });
}

TEST(Measurements, LongBrightLinesDoNotOverflow)
{
    // One line's squares add up to 100,000 * 65,025, about 6.5e9, which is past 32 bits before the
    // second line begins.
    constexpr double width = 100'000;
    const Image img = white(imgspec_grey, width, 200);
    Scoped<bwstat2op> sums;
    Scoped<bwmomop> moments;
    on_each_simd_level([&] {
        ASSERT_EQ(image_analyze(&img, nullptr, &sums) | image_analyze(&img, nullptr, &moments), 0);
        EXPECT_EQ(sums.sumsq, width * 200 * 255 * 255);
        EXPECT_EQ(moments.mass, width * 200 * 255);
        // Pixel centres lie at halves, so 100,000 columns balance at 50,000 and 200 rows at 100.
        EXPECT_EQ(std::pair(moments.cx, moments.cy), std::pair(width / 2, 100.0));
        // The variance of the whole numbers from 0 to w - 1 is (w * w - 1) / 12. mxx is a weighted
        // sum, so it is divided by the mass first.
        EXPECT_NEAR(moments.mxx / moments.mass, (width * width - 1) / 12, 1e-2);
    });

    // Bright, and different in each channel, so that a sum that overflows or takes the wrong channel shows.
    constexpr int colour_width = 20'000, colour_height = 20;
    constexpr double count = double{colour_width} * colour_height;
    Image colour = blank(imgspec_colour, colour_width, colour_height);
    for (int y = 0; y < colour_height; ++y)
        for (int x = 0; x < colour_width; ++x)
            std::ranges::copy(std::array<uint8_t, 3>{255, 254, 251}, &pixel(colour, x, y));
    Scoped<rgbstat2op> colour_sums;
    on_each_simd_level([&] {
        ASSERT_EQ(image_analyze(&colour, nullptr, &colour_sums), 0);
        EXPECT_EQ(std::tuple(colour_sums.sumblue, colour_sums.sumgreen, colour_sums.sumred),
                  std::tuple(count * 255, count * 254, count * 251));
        EXPECT_EQ(std::tuple(colour_sums.sumsqblue, colour_sums.sumsqgreen, colour_sums.sumsqred),
                  std::tuple(count * 255 * 255, count * 254 * 254, count * 251 * 251));
    });
}

TEST(Measurements, RefuseImagesOfTheOtherKind)
{
    const Image colour = blank(imgspec_colour, 2, 2);
    Scoped<bwstatop> sums;
    Scoped<bwhistop> histogram;
    EXPECT_EQ(image_analyze(&colour, nullptr, &sums), -1);
    EXPECT_EQ(image_analyze(&colour, nullptr, &histogram), -1);
    // An empty image is an error here, whereas image_filter accepts an empty source and does
    // nothing.
    EXPECT_EQ(image_analyze(&image_null, nullptr, &sums), -1);

    const Image without_pixels = blank(0, 2, 2);
    EXPECT_EQ(image_analyze(&without_pixels, nullptr, &histogram), -1);
}

// Builds noise of 0 and 255 in which about one pixel in 201 stays clipped, so that areas with and
// without a clipped pixel can both turn up.
template <class Op>
void expect_clipping_test(Dice& dice, imgspec spec)
{
    Area area(dice, spec);
    // The whole image is filled, not just the area, so an operator that reads past its area can
    // meet a clipped pixel it should not count.
    const lrect rect = std::exchange(area.rect, area.whole());
    area.each([&](int i, int k) {
        for (int c = 0; c < spec; ++c)
            area.at(i, k)[c] = dice.between(0, 1) * 255;
        // Flipping the lowest bit turns 0 into 1 or 255 into 254, and one such channel is enough
        // to make the pixel count as not clipped.
        if (dice.between(0, 200) != 0)
            area.at(i, k)[dice.between(0, spec - 1)] ^= 1;
    });
    area.rect = rect;
    bool clipped = false;
    area.each([&](int i, int k) {
        clipped |=
            std::all_of(area.at(i, k), area.at(i, k) + spec, [](int value) { return value % 255 == 0; });
    });

    Scoped<Op> op;
    // Starts out wrong, so the operator has to set it in either case.
    op.clipped = !clipped;
    ASSERT_EQ(analyze(area, &op), 0);
    EXPECT_EQ(op.clipped, clipped);
}

TEST(Measurements, APixelIsClippedWhenAllItsChannelsAre)
{
    many_trials([](Dice& dice) {
        expect_clipping_test<bwclipop>(dice, imgspec_grey);
        expect_clipping_test<rgbclipop>(dice, imgspec_colour);
    });
}

TEST(Measurements, MomentsAreTakenAboutTheCentreOfGravity)
{
    Scoped<bwmomop> op;
    many_trials([&](Dice& dice) {
        const Area area(dice, imgspec_grey);
        // Sums grey value times weight over the area. Coordinates are those of the image, taken at
        // pixel centres, so the first column of an area with left = 2 counts as 2.5.
        const auto weighted = [&](auto weight) {
            double total = 0;
            area.each([&](int i, int k) {
                total += *area.at(i, k) * weight(area.rect.left + i + 0.5, area.rect.top + k + 0.5);
            });
            return total;
        };
        const double mass = weighted([](double, double) { return 1; });
        ASSERT_EQ(analyze(area, &op), 0);
        EXPECT_EQ(op.mass, mass);
        // About the centre of gravity the weighted distances cancel out. Without any mass both
        // sides are 0, provided that cx and cy are finite.
        EXPECT_NEAR(weighted([&](double x, double) { return x - op.cx; }), 0, 1e-4);
        EXPECT_NEAR(weighted([&](double, double y) { return y - op.cy; }), 0, 1e-4);
        EXPECT_NEAR(weighted([&](double x, double) { return (x - op.cx) * (x - op.cx); }), op.mxx, 1e-3);
        EXPECT_NEAR(weighted([&](double, double y) { return (y - op.cy) * (y - op.cy); }), op.myy, 1e-3);
        // mxy has the opposite sign, as if y grew upwards.
        EXPECT_NEAR(weighted([&](double x, double y) { return (x - op.cx) * (y - op.cy); }), -op.mxy, 1e-3);
    });

    const Image black = blank(imgspec_grey, 9, 9);
    // Reaches below the image and is cut to end at 9. With no mass the centre is that of the
    // clipped area: (2 + 5) / 2 = 3.5 and (3 + 9) / 2 = 6.
    const lrect part{2, 3, 5, 20};
    ASSERT_EQ(image_analyze(&black, &part, &op), 0);
    EXPECT_EQ(std::pair(op.cx, op.cy), std::pair(3.5, 6.0));
}

TEST(HistogramEvaluation, DescribesTheSortedSamples)
{
    Dice dice;
    for (int round = 0; round < 200; ++round) {
        Samples samples(dice.between(1, 12));
        std::ranges::generate(samples, [&] { return dice.between(0, 5); });
        std::ranges::sort(samples);
        const size_t n = samples.size();
        Counts counts = counts_of(samples);
        // Samples go from 0 to 5. Without the unused bins, mincount can be above 0 when all six
        // values occur.
        counts.resize(6);

        histeval result;
        hist_evaluate(counts.data(), counts.size(), &result);
        EXPECT_EQ(std::pair(result.mincount, result.maxcount),
                  std::pair(std::ranges::min(counts), std::ranges::max(counts)));
        EXPECT_EQ(std::pair(+result.first, +result.last), std::pair(samples.front(), samples.back()));
        // An even number of samples takes the mean of the middle two, rounded down: 1 and 2 give
        // 1.
        EXPECT_EQ(result.median, n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2);
        EXPECT_EQ(result.mean, 1.0 * sum(samples) / n);
        EXPECT_EQ(result.meansq, sum_of_squares(samples) / n);
        EXPECT_NEAR(result.stddev * result.stddev, result.meansq - result.mean * result.mean, 1e-12);
    }

    // All fields start at 1, so the zeros afterwards must have been written for the empty
    // histogram.
    histeval nothing{1, 1, 1, 1, 1, 1, 1, 1};
    hist_evaluate(nullptr, 0, &nothing);
    EXPECT_EQ(nothing.maxcount + nothing.median + nothing.mean + nothing.stddev, 0);
}

} // namespace
} // namespace vek::test
