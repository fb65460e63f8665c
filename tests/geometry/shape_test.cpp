/*
 * Checks the point tests, outlines and transformations of polygons, segments and turned
 * rectangles. The polygon test compares polygon_inside with a slower count of angles on random
 * shapes from a fixed seed; the other tests use values worked out by hand. Outlines are collected
 * through the first and next functions of each shape.
 */
#include <vek/geometry/polygon.h>
#include <vek/geometry/shape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace vek::test {
namespace {

using Points = std::vector<dpnt>;
// Differs from 0 and 1, so a point on an edge cannot be mistaken for one inside or outside.
constexpr int on_edge = 7;

/// Adds up the angles under which the point sees the edges.
int inside_by_angles(const Points& vertices, dpnt point)
{
    double angle = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const dpnt a = vertices[i], b = vertices[(i + 1) % vertices.size()];
        const double cross = (a.x - point.x) * (b.y - point.y) - (a.y - point.y) * (b.x - point.x);
        const double dot = (a.x - point.x) * (b.x - point.x) + (a.y - point.y) * (b.y - point.y);
        // The point is in line with both ends and not outside them, so it lies on the edge or on a
        // vertex. A repeated vertex elsewhere has a positive dot product and adds an angle of 0.
        if (cross == 0 && dot <= 0)
            return on_edge;
        angle += std::atan2(cross, dot);
    }
    // The sum is a multiple of 2 pi up to rounding, so pi separates zero turns from one or more,
    // in either direction.
    return std::abs(angle) > std::numbers::pi;
}

TEST(Polygon, HoldsThePointsThatItWindsAround)
{
    // A coarse grid makes for many crossings, repeated vertices and points in line with edges.
    std::mt19937 random(1);
    const auto grid_point = [&] { return dpnt{double(random() % 7), double(random() % 7)}; };
    polygon shape{};
    for (int round = 0; round < 20'000; ++round) {
        Points vertices(random() % 9);
        std::ranges::generate(vertices, grid_point);
        const dpnt point = grid_point();
        // The same polygon is set again each round, with 0 to 8 vertices, so it has to grow,
        // shrink and become empty.
        ASSERT_EQ(polygon_set(&shape, vertices.data(), vertices.size()), 0);
        ASSERT_EQ(polygon_inside(&shape, &point, on_edge), inside_by_angles(vertices, point)) << round;
    }

    const dpnt point{};
    // In 32 bits, 0x10000001 * 16 bytes gives 16. The refusal has to come before any copying, as
    // only one point stands behind the pointer.
    EXPECT_EQ(polygon_set(&shape, &point, 0x1000'0001), -1) << "its size would wrap to one vertex";
    buf_term(&shape);
}

TEST(Shape, ASegmentHoldsItsEndsAndWhatLiesBetween)
{
    // An upright segment accepts an x that is off by 2^-52 but not by 2^-50. One that itself leans
    // by 2^-52 gets no such allowance.
    const struct {
        geo_line line;
        dpnt point;
        int inside;
    } cases[] = {
        {{0, 0, 2, 2}, {1, 1}, 1},
        {{0, 0, 2, 2}, {1, 1.1}, 0},
        {{2, 2, 0, 0}, {3, 3}, 0},
        {{4, 1, 1, 0}, {1, 0}, 1},
        {{1, 0, 1, 1}, {1, 1.5}, 0},
        {{1, 0, 1, 1}, {1 + 0x1p-52, 0.5}, 1},
        {{1, 0, 1, 1}, {1 + 0x1p-50, 0.5}, 0},
        {{1, 1, 1, 1}, {1, 2}, 0},
        {{1, 0, 1 + 0x1p-52, 1}, {1, 0.5}, 0},
    };
    for (const auto& [line, point, inside] : cases)
        EXPECT_EQ(geo_line_is_inside(&line, &point), inside) << point.x << ' ' << point.y;
}

// The first function starts the walk, so it must run before next; both return 0 once there is no
// further point.
Points outline_of(auto& shape, auto first, auto next)
{
    Points outline;
    dpnt point;
    for (int more = first(&shape, &point); more; more = next(&shape, &point))
        outline.push_back(point);
    return outline;
}

TEST(Shape, ASegmentIsScaledAboutItsMiddleAndMirrored)
{
    geo_line line{0, 0, 2, 2};
    // The middle (1, 1) stays. The half extents of 1 become 2 and 0.5, so x runs from -1 to 3 and
    // y from 0.5 to 1.5.
    geo_line_scale_xy(&line, 2, 0.5);
    EXPECT_EQ(outline_of(line, geo_line_first, geo_line_next), (Points{{-1, 0.5}, {3, 1.5}}));
    const dpnt centre{1, 2};
    // Each coordinate becomes twice the centre less itself: (-1, 0.5) goes to (3, 3.5). The ends
    // keep their order.
    geo_line_mirror_pnt(&line, &centre);
    EXPECT_EQ(outline_of(line, geo_line_first, geo_line_next), (Points{{3, 3.5}, {-1, 2.5}}));
}

TEST(Shape, ARectangleHasAClosedOutlineAndBoundsThatTurnWithIt)
{
    geo_rect rect{.x = 10, .y = 20, .width = 10, .height = 20};
    EXPECT_EQ(outline_of(rect, geo_rect_first, geo_rect_next),
              (Points{{5, 30}, {15, 30}, {15, 10}, {5, 10}, {5, 30}}));

    // The cosine is 0.8 and the sine 0.6. The corner at (-5, 10) from the centre turns to (-10,
    // 5), hence (0, 25). The bounds reach 5 * 0.8 + 10 * 0.6 = 10 sideways and 5 * 0.6 + 10 * 0.8
    // = 11 up and down.
    rect.angle = std::atan2(3, 4);
    const dpnt corner{0, 25};
    EXPECT_LT(geo_pnt_distance(&outline_of(rect, geo_rect_first, geo_rect_next)[0], &corner), 1e-12);
    EXPECT_NEAR(geo_rect_left(&rect), 0, 1e-12);
    EXPECT_NEAR(geo_rect_right(&rect), 20, 1e-12);
    EXPECT_NEAR(geo_rect_top(&rect), 9, 1e-12);
    EXPECT_NEAR(geo_rect_bottom(&rect), 31, 1e-12);
}

} // namespace
} // namespace vek::test
