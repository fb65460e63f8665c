/*
 * Checks how rectangles are joined, intersected, clipped and compared, and how a conversion scales
 * and shifts coordinates.
 */
#include <vek/geometry/coconv.h>
#include <vek/geometry/rect.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

TEST(Rectangle, OnlyAnAxisWithoutOverlapCollapses)
{
    // Touching at 10 leaves the empty span 10 to 10, but a gap sets both ends of that axis to 0
    // and keeps the other axis. In the last case left exceeds right in both inputs, so even the
    // hull collapses in x.
    const struct {
        lrect a, b, common, hull;
    } cases[] = {
        {{5, 5, 50, 50}, {0, 0, 20, 20}, {5, 5, 20, 20}, {0, 0, 50, 50}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, {0, 0, 20, 10}},
        {{0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 10}, {0, 0, 20, 10}},
        {{5, 5, 50, 50}, {30, 60, 40, 70}, {30, 0, 40, 0}, {5, 5, 50, 70}},
        {{9, 1, 2, 3}, {8, 1, 3, 4}, {0, 1, 0, 3}, {0, 1, 0, 4}},
    };
    for (auto [a, b, common, hull] : cases) {
        lrect out;
        EXPECT_EQ(*lrect_union(&a, &b, &out), hull);
        EXPECT_EQ(*lrect_intersect(&a, &b, &out), common);
        // Clipping has no separate output, so it works on a copy of the case and comes after the
        // calls that still need a.
        EXPECT_EQ(*lrect_clip(&a, &b), common);
    }
}

TEST(Rectangle, ContainmentTakesCornersInAnyOrder)
{
    drect outer{10, 20, 0, 5};
    // The first reaches the outer edges at x = 10 and y = 20, which still counts as inside; the
    // second passes x = 10 by a half.
    const drect touching{2, 20, 10, 6}, protruding{2, 6, 10.5, 7};
    EXPECT_EQ(drect_subrect(&outer, &touching), 1);
    EXPECT_EQ(drect_subrect(&outer, &protruding), 0);
    EXPECT_EQ(*drect_normalize(&outer), (drect{0, 5, 10, 20}));
}

TEST(Conversion, MovesARectanglesCentreAndHasNoInverseWithoutAScale)
{
    const coconv conversion{2, 10, -4, 1}, flat{2, 10, 0, 1};
    drect rect{0, 0, 2, 6};
    // Only the centre is converted: (1, 3) goes to (2 * 1 + 10, -4 * 3 + 1) = (12, -11), and the
    // width of 2 and height of 6 stay.
    coconv_drect_norm(&conversion, &rect);
    EXPECT_EQ(rect, (drect{11, -14, 13, -8}));
    EXPECT_EQ(*coconv_drect_inv(&conversion, &rect), (drect{0, 0, 2, 6}));

    dpnt point{1, 3};
    // The y scale is 0, so the point comes back unchanged, even in x, where the scale is 2.
    EXPECT_EQ(*coconv_dpnt_inv(&flat, &point), (dpnt{1, 3}));
}

} // namespace
} // namespace vek::test
