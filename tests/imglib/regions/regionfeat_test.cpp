/*
 * Compares the features of regions with sums taken over a list of their pixels. A region keeps
 * computed features in groups, so the order of the queries matters; ask() puts one query and hands
 * back its answer. The other tests take the cases that strain the arithmetic: sums past 32 bits,
 * pixels in a line, and no pixels at all.
 */
#include <support/regions.h>

#include <cfloat>
#include <cmath>
#include <numeric>

namespace vek::test {
namespace {

// T follows from the query passed in. A failed query is recorded as a test failure, but the test
// goes on with whatever value holds, zero at first.
template <class T>
T ask(int (*query)(const imgregion*, T*), const imgregion& region)
{
    T value{};
    EXPECT_EQ(query(&region, &value), 0);
    return value;
}

class RegionFeatures : public testing::Test {
    ImageProducts products_;
};

TEST_F(RegionFeatures, EqualTheirDefinitions)
{
    Dice dice;
    for (int round = 0; round < 200; ++round) {
        // This square keeps the pixels from all lying in a line, which would make rb 0 and ra / rb
        // infinite.
        Region region(box(-1, -1, 2, 2));
        // The boxes stay within x from -20 to 18 and y from -20 to 15, inside the window searched
        // below.
        for (int i = dice.between(1, 30); i > 0; --i)
            add_runs(&region, box(dice.between(-20, 10), dice.between(-20, 15), dice.between(1, 9), 1));
        std::vector<lpnt> pixels;
        for (int y = -20; y < 20; ++y)
            for (int x = -20; x < 20; ++x)
                if (imgregion_is_inside(&region, x, y))
                    pixels.push_back({x, y});
        const auto sum = [&](auto term) {
            return std::accumulate(pixels.begin(), pixels.end(), 0.0,
                                   [&](double s, lpnt p) { return s + term(p); });
        };

        const double area = pixels.size();
        const dpnt c{sum([](lpnt p) { return p.x; }) / area, sum([](lpnt p) { return p.y; }) / area};
        const auto [left, right] = std::ranges::minmax(pixels, {}, &lpnt::x);
        const double m20 = sum([&](lpnt p) { return (c.y - p.y) * (c.y - p.y); });
        const double m02 = sum([&](lpnt p) { return (c.x - p.x) * (c.x - p.x); });
        const double m11 = sum([&](lpnt p) { return (c.x - p.x) * (c.y - p.y); });
        // ia and ib are the eigenvalues of the matrix of second moments, the larger first; their
        // sum is m20 + m02. A line of 10 pixels has m02 = 82.5 and m20 = m11 = 0, so ia is 82.5
        // and ib is 0.
        const double ia = (m20 + m02) / 2 + std::hypot((m20 - m02) / 2, m11);
        const double ib = m20 + m02 - ia;
        const double ra = 2 * std::sqrt(ia / area);
        const double rb = 2 * std::sqrt(ib / area);
        // Not pi to full precision: it departs in the seventh decimal, and with M_PI the bulkiness
        // would miss the tolerance of 1e-9.
        const double bulkiness = 3.1415929794311523 * ra * rb / area;

        // The last group first, since it must bring the others with it.
        EXPECT_NEAR(ask(imgregion_feature_structure_factor, region), ra / rb * bulkiness - 1, 1e-9);
        EXPECT_NEAR(ask(imgregion_feature_anisometry, region), ra / rb, 1e-9);
        EXPECT_NEAR(ask(imgregion_feature_bulkiness, region), bulkiness, 1e-9);
        EXPECT_EQ(ask(imgregion_feature_area, region), area);
        EXPECT_EQ(ask(imgregion_feature_center, region), c);
        // pixels is in raster order, so its ends give the top and bottom lines; right and bottom
        // are exclusive.
        EXPECT_EQ(ask(imgregion_feature_bbox, region),
                  (lrect{left.x, pixels.front().y, right.x + 1, pixels.back().y + 1}));
        EXPECT_EQ(ask(imgregion_feature_m02, region), m02);
        EXPECT_EQ(ask(imgregion_feature_m11, region), m11);
        EXPECT_NEAR(ask(imgregion_feature_m20, region), m20, 1e-8);
        EXPECT_NEAR(ask(imgregion_feature_ia, region), ia, 1e-6);
        EXPECT_NEAR(ask(imgregion_feature_ib, region), ib, 1e-6);

        // Along the ellipse's axis, with y pointing up, the pixels spread the most.
        const RegionEllipse ellipse = ask(imgregion_feature_ellipse_fit, region);
        const dpnt axis{std::cos(ellipse.angle), -std::sin(ellipse.angle)};
        EXPECT_NEAR(sum([&](lpnt p) { return std::pow((p.x - c.x) * axis.x + (p.y - c.y) * axis.y, 2); }), ia,
                    1e-6);
        EXPECT_EQ(ellipse.center, c);
        EXPECT_NEAR(ellipse.ra, ra, 1e-9);
        EXPECT_NEAR(ellipse.rb, rb, 1e-9);
    }
}

TEST_F(RegionFeatures, TheCentreOfALargeRegionIsExact)
{
    // The x coordinates add up to about 7.35e12, far more than 32 bits hold.
    EXPECT_EQ(ask(imgregion_feature_center, Region(box(0, 0, 70'000, 3000))), (dpnt{34'999.5, 1499.5}));
}

TEST_F(RegionFeatures, TheCentreOfRunsThatReachTheEndsOfTheCoordinatesIsExact)
{
    EXPECT_EQ(ask(imgregion_feature_center, Region(box(0, 0, INT32_MAX, 8))),
              (dpnt{(INT32_MAX - 1) / 2.0, 3.5}));
    // Two full lines of 2^32 pixels each, so neither the width nor the area fits in 32 bits.
    const Region lowest({{INT32_MAX - 1, INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN, INT32_MAX}});
    EXPECT_EQ(ask(imgregion_feature_center, lowest), (dpnt{-0.5, INT32_MAX - 0.5}));
}

TEST_F(RegionFeatures, PixelsInALineHaveNoWidthAndNoNaN)
{
    for (int slope = 0; slope < 12; ++slope) {
        Region line;
        for (int i = 0; i < 60; ++i) {
            // The points are multiples of (slope, 3), so ib should be 0. Rounding can carry such a
            // difference just below 0, where a square root gives NaN.
            add_runs(&line, box(slope * i * i, 3 * i * i, 1, 1));
            const imgregionfeat* features = imgregion_features(&line);
            ASSERT_NEAR(features->ellipse.rb, 0, 1e-3);
            ASSERT_FALSE(std::isnan(features->ib) || std::isnan(features->structure_factor));
        }
    }
    // Here ra / rb is infinite and bulkiness 0, whose product would be NaN; the answer has to be
    // -1, as if the product were 0.
    EXPECT_EQ(ask(imgregion_feature_structure_factor, Region({{0, 0, 9}})), -1);
}

TEST_F(RegionFeatures, AnEmptyRegionAnswersToo)
{
    const Region empty;
    const imgregionfeat* features = imgregion_features(&empty);
    EXPECT_EQ(features->center, dpnt{});
    // No pixel has narrowed the box, so its left lies beyond its right and its top beyond its
    // bottom.
    EXPECT_EQ(features->bbox, (lrect{INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX}));
    EXPECT_TRUE(std::isnan(features->ellipse.rb) && std::isnan(features->anisometry));
    EXPECT_EQ(features->bulkiness, 0);

    double value;
    ASSERT_EQ(imgregion_compare_area(&empty, &empty, &value), 0);
    EXPECT_EQ(value, DBL_MAX);
    EXPECT_EQ(imgregion_feature_convexity(&empty, &value), -1);
}

} // namespace
} // namespace vek::test
