/*
 * Checks two correlation filters against slow reference formulas in floating point. The pattern
 * filters give an 8-bit value for a pattern centred on each pixel, with 0 for flat or opposed
 * areas; the cross-correlation gives a double for each placement of a template's top left corner,
 * with NaN for flat ones. Random images are compared pixel by pixel, while fixed ones cover sums
 * beyond 32 bits, flat input and refused arguments.
 */
#include <vek/imglib/align/nxcorrop.h>
#include <vek/imglib/align/pattern_correlation.h>

#include <support/filters.h>

#include <cmath>

namespace vek::test {
namespace {

/// The correlation of `pattern` centred on (x, y).
int correlation_at(const image& img, const image& pattern, int x, int y)
{
    const lrect whole = area_whole(image_dscr(&img));
    const int rx = image_dscr(&pattern)->width / 2;
    const int ry = image_dscr(&pattern)->height / 2;
    // The radii come from halving an odd size, so n is the number of pixels in the pattern.
    const double n = (2 * rx + 1) * (2 * ry + 1);
    double products = 0, expected = 0, squares = 0, squared = 0, own_squares = 0, own_squared = 0;
    // All sums run over the channels before one coefficient is formed. The mean is still taken per
    // channel, since each total is squared or multiplied before it is added.
    for (int c = image_dscr(&img)->spec - 1; c >= 0; --c) {
        const auto total = [&](auto term) { return box_sum(x, y, rx, ry, term); };
        const auto value = [&](int i, int j) { return nearest(img, i, j, c); };
        // Shifts image coordinates into the pattern: i = x - rx gives column 0 and i = x + rx the
        // last one.
        const auto own = [&](int i, int j) { return pixel(pattern, i - x + rx, j - y + ry, c); };
        products += total([&](int i, int j) {
            // Pixels outside the image add nothing to the products, although the totals and
            // squares below see the repeated edge there. A pattern that hangs over the edge
            // therefore scores lower.
            return i >= 0 && j >= 0 && i < whole.right && j < whole.bottom ? value(i, j) * own(i, j) : 0;
        });
        expected += total(own) / n * total(value);
        squares += total([&](int i, int j) { return value(i, j) * value(i, j); });
        squared += total(value) * total(value);
        own_squares += total([&](int i, int j) { return own(i, j) * own(i, j); });
        own_squared += total(own) * total(own);
    }
    const double scale = std::sqrt(squares - squared / n) * std::sqrt(own_squares - own_squared / n);
    // Negative correlation and a flat side both become 0, which also avoids dividing by zero.
    // Otherwise 0..1 is scaled to 0..255 and rounded, so an exact match inside the image gives
    // 255.
    return scale > 0 && products > expected ? static_cast<int>((products - expected) / scale * 255 + 0.5) : 0;
}

template <class Op>
void check_correlation(imgspec kind, int (*config)(Op*, const image*, const lrect*))
{
    // One operator is configured anew for each trial, so anything left over from an earlier
    // pattern of another size would show up as a wrong pixel.
    Scoped<Op> op;
    for_trials(kind, imgspec_grey, [&](Trial& t, Dice& dice) {
        const Image pattern = dice.noise(kind, 2 * t.rx + 1, 2 * t.ry + 1);
        ASSERT_EQ(config(&op, &pattern, nullptr), 0);
        t.check(&op, t.expected([&](int x, int y, int) { return correlation_at(t.src, pattern, x, y); }));
    });
}

TEST(PatternCorrelation, RepeatsTheEdgesInTheSpreadButNotInTheProducts)
{
    check_correlation(imgspec_grey, bwcorrop_config);
    check_correlation(imgspec_colour, rgbcorrop_config);
}

TEST(PatternCorrelation, FindsAPatternWhoseSumsPass32Bits)
{
    Dice dice;
    // Even if each value were 240, the squares of one channel would add up to 301 * 301 * 57600,
    // about 5.2 billion, which is more than 32 bits hold.
    const Image img = painted(imgspec_colour, 305, 301, [&](int, int) { return dice.between(240, 255); });
    const lrect pattern{2, 0, 303, 301};
    // Three neighbouring centres are computed. The pattern was cut from columns 2 to 302, so its
    // own centre is (152, 150), the middle of the three; the other two compare unrelated noise and
    // must stay near 0.
    const lrect centres{151, 150, 154, 151};
    Scoped<rgbcorrop> op;
    ASSERT_EQ(rgbcorrop_config(&op, &img, &pattern), 0);
    on_each_simd_level([&] {
        Image matches;
        ASSERT_EQ(image_filter(&img, &centres, &matches, nullptr, &op), 0);
        EXPECT_EQ(pixel(matches, 1, 0), 255);
        EXPECT_LT(pixel(matches, 0, 0) + pixel(matches, 2, 0), 10);
    });
}

TEST(PatternCorrelation, IsZeroWhereEitherSideIsFlat)
{
    const Image flat = painted(imgspec_grey, 9, 7, [](int, int) { return 77; });
    const Image noise = Dice().noise(imgspec_grey, 9, 7);
    Scoped<bwcorrop> op;
    // The spread of a flat side is 0 and the quotient undefined. This operator answers 0 for it,
    // whereas the cross-correlation below gives NaN.
    bwcorrop_config(&op, &flat, nullptr);
    EXPECT_TRUE(same_image(filtered(noise, &op), blank(imgspec_grey, 9, 7)));
    bwcorrop_config(&op, &noise, nullptr);
    EXPECT_TRUE(same_image(filtered(flat, &op), blank(imgspec_grey, 9, 7)));
}

TEST(PatternCorrelation, NeedsAnOddPatternAndKeepsItUntilTheNext)
{
    const Image img = Dice().noise(imgspec_colour, 9, 9);
    const lrect empty{3, 3, 3, 6};
    const lrect even{0, 0, 3, 4};
    // Clipped to the 9 by 9 image this leaves columns 6 to 8 and rows 4 to 8. That is 3 by 5
    // pixels, odd on both axes, with its centre at (7, 6).
    const lrect cut_to_odd{6, 4, 20, 20};
    Scoped<rgbcorrop> op;
    Image matches;
    // An empty area is accepted without setting a pattern, so the failure only appears when the
    // filter runs.
    EXPECT_EQ(rgbcorrop_config(&op, &img, &empty), 0);
    EXPECT_EQ(image_filter(&img, nullptr, &matches, nullptr, &op), -1);

    ASSERT_EQ(rgbcorrop_config(&op, &img, &cut_to_odd), 0);
    const Image grey = line_of({1, 2, 3});
    // None of the three calls may disturb the pattern set before: a grey image and an even height
    // are refused, and the empty area is accepted but changes nothing. The match of 255 at the old
    // centre proves it.
    EXPECT_EQ(rgbcorrop_config(&op, &grey, nullptr), -1);
    EXPECT_EQ(rgbcorrop_config(&op, &img, &even), -1);
    EXPECT_EQ(rgbcorrop_config(&op, &img, &empty), 0);
    EXPECT_EQ(pixel(filtered(img, &op), 7, 6), 255);

    // Row 1 and column 2 of the mask belong to image pixel (8, 5), as the pattern starts at (6,
    // 4). Channel 2 of the image is entry 0 of the mask.
    EXPECT_EQ(op.msk.mask.row[1][2][0], pixel(img, 8, 5, 2)) << "red comes first in the mask";
    EXPECT_EQ(op.msk.meanR, box_sum(7, 6, 1, 2, [&](int x, int y) { return pixel(img, x, y, 2); }) / 15);
}

int cross_correlate(Image& dst, const lrect* dstrect, const image& src, const lrect* srcrect,
                    const image& pattern)
{
    Scoped<nxcorrop> op;
    const imagearea operand{&pattern, nullptr};
    return image_mfilter(&dst, dstrect, &src, srcrect, &operand, 1, &op);
}

/// From the deviations themselves, which is not how the operator goes about it.
double coefficient_at(const image& img, const image& pattern, int left, int top)
{
    // The area starts at (0, 0), so its right and bottom edges serve as width and height.
    const lrect size = area_whole(image_dscr(&pattern));
    const double n = size.right * size.bottom;
    const auto total = [&](auto term) {
        double sum = 0;
        for (int y = 0; y < size.bottom; ++y)
            for (int x = 0; x < size.right; ++x)
                sum += term(pixel(img, left + x, top + y), pixel(pattern, x, y));
        return sum;
    };
    const double ms = total([](int s, int) { return s; }) / n;
    const double mt = total([](int, int t) { return t; }) / n;
    // The usual coefficient is multiplied by (n - 1) / n, so a perfect match stays just below 1: a
    // template of 3 pixels reaches 2/3.
    return total([&](int s, int t) { return (s - ms) * (t - mt); }) * (n - 1) / n /
           std::sqrt(total([&](int s, int) { return (s - ms) * (s - ms); }) *
                     total([&](int, int t) { return (t - mt) * (t - mt); }));
}

TEST(CrossCorrelation, IsTheCoefficientScaledByOnePixelLess)
{
    on_each_simd_level([] {
        Dice dice;
        for (int round = 0; round < 30; ++round) {
            const int width = dice.between(2, 12);
            const int height = dice.between(2, 12);
            const Image pattern = dice.noise(imgspec_grey, width, height);
            const Image src = dice.noise(imgspec_grey, 100, 20);
            const lrect from{dice.between(0, 5), dice.between(0, 5), dice.between(95, 100), 20};
            // A source of width w has w - width + 1 placements, and the result starts at (2, 1).
            // From 100 columns and a template of 12 come 89 results, in columns 2 to 90. An area
            // of any other size is refused.
            const lrect to{2, 1, 3 + from.right - from.left - width, 2 + from.bottom - from.top - height};
            Image dst = blank(imgspec_double, 104, 24);
            ASSERT_EQ(cross_correlate(dst, &to, src, &from, pattern), 0);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 104; ++x) {
                    const lrect cell{x, y, x + 1, y + 1};
                    const double expected =
                        lrect_subrect(&to, &cell)
                            ? coefficient_at(src, pattern, from.left + x - 2, from.top + y - 1)
                            : 0;
                    ASSERT_NEAR(pixel<double>(dst, x, y), expected, 1e-9) << x << ", " << y;
                }
        }
    });
}

TEST(CrossCorrelation, StaysRightForATemplateWhoseSumsPass32Bits)
{
    Dice dice;
    const Image bright = painted(imgspec_grey, 300, 300, [&](int, int) { return dice.between(240, 255); });
    Image dst = blank(imgspec_double, 1, 1);
    // The image serves as its own template, leaving a single placement. Its squares add up to more
    // than 5 billion, and a sum that wrapped would miss the expected 1 - 1/90000.
    ASSERT_EQ(cross_correlate(dst, nullptr, bright, nullptr, bright), 0);
    EXPECT_NEAR(pixel<double>(dst, 0, 0), 1 - 1.0 / (300 * 300), 1e-9);
}

TEST(CrossCorrelation, IsNotANumberWhereEitherSideIsFlat)
{
    Image dst = blank(imgspec_double, 3, 1);
    const Image src = line_of({7, 7, 7, 90, 200});
    ASSERT_EQ(cross_correlate(dst, nullptr, src, nullptr, line_of({7, 90, 200})), 0);
    // The first window is 7, 7, 7 and has no spread. The third is 7, 90, 200, the template itself,
    // and yields 2/3.
    EXPECT_TRUE(std::isnan(pixel<double>(dst, 0, 0)));
    EXPECT_NEAR(pixel<double>(dst, 2, 0), 2.0 / 3, 1e-12);

    ASSERT_EQ(cross_correlate(dst, nullptr, src, nullptr, line_of({11, 11, 11})), 0);
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(std::isnan(pixel<double>(dst, x, 0)));
}

TEST(CrossCorrelation, RefusesWrongSizesKindsAndAreasOutsideTheImages)
{
    const Image src = line_of({1, 5, 2, 8, 3});
    const Image pattern = line_of({1, 5, 2});
    // Both shifted areas have the right size and fail only because they leave their image, by one
    // pixel on the right or on the left. The other cases have a wrong result size, a colour
    // template and a template without rows.
    const lrect shifted_source{1, 0, 6, 1};
    const lrect shifted_result{-1, 0, 2, 1};
    const lrect too_small{0, 0, 2, 1};
    Image dst = blank(imgspec_double, 3, 1);
    EXPECT_EQ(cross_correlate(dst, nullptr, src, &shifted_source, pattern), -1);
    EXPECT_EQ(cross_correlate(dst, &shifted_result, src, nullptr, pattern), -1);
    EXPECT_EQ(cross_correlate(dst, &too_small, src, nullptr, pattern), -1);
    EXPECT_EQ(cross_correlate(dst, nullptr, src, nullptr, blank(imgspec_colour, 3, 1)), -1);
    EXPECT_EQ(cross_correlate(dst, nullptr, src, nullptr, blank(imgspec_grey, 3, 0)), -1);
    // None of the refused calls may have written to the result.
    EXPECT_TRUE(same_image(dst, blank(imgspec_double, 3, 1)));
}

} // namespace
} // namespace vek::test
