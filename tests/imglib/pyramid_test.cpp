/*
 * Builds image pyramids with a halving filter and checks the sizes, pixels and lifetime of their
 * levels. The order of calls is init, set with a base image and a filter, calculate up to a level,
 * then get; clear drops the levels again.
 */
#include <vek/imglib/pixels/zoom.h>
#include <vek/imglib/pyramid.h>

#include "pixels/trials.h"

namespace vek::test {
namespace {

struct Pyramid : testing::Test {
    ImageProducts products;
    Scoped<bwzoomop> halve;
    imgpyramid pyramid;

    // The destructor's body runs before the members are destroyed, so the pyramid is ended while
    // the filter it was given still exists.
    Pyramid() { EXPECT_EQ(imgpyramid_init(&pyramid), 0); }
    ~Pyramid() override { imgpyramid_term(&pyramid); }

    Image level(int32_t number)
    {
        Image img;
        EXPECT_EQ(imgpyramid_get(&pyramid, number, &img), 0);
        return img;
    }
};

TEST_F(Pyramid, OddSidesAreRoundedUpWithABlackEdge)
{
    const Image base = white(imgspec_grey, 7, 5);
    ASSERT_EQ(imgpyramid_set(&pyramid, &base, &halve), 0);
    // Asking for more levels than there are halvings is no error: the sides stop at 1.
    ASSERT_EQ(imgpyramid_calculate(&pyramid, 5), 1);

    // Of 7 by 5 pixels only 3 by 2 whole blocks can be averaged. The fourth column and third line,
    // there from rounding up, stay black.
    const Image expected = blank(imgspec_grey, 4, 3);
    for (int y = 0; y < 2; ++y)
        std::fill_n(&pixel(expected, 0, y), 3, 255);
    EXPECT_TRUE(same_image(level(1), expected));
    EXPECT_EQ(imgpyramid_width(&pyramid, 2), 2U);
    EXPECT_EQ(imgpyramid_height(&pyramid, 2), 2U);
    // A level of one pixel has no whole block to average, so the level after it is black.
    EXPECT_TRUE(same_image(level(5), blank(imgspec_grey, 1, 1)));
}

TEST_F(Pyramid, LevelsAreMadeOnceAndOutliveIt)
{
    const Image base = white(imgspec_grey, 8, 8);
    // Without a base image there is nothing to calculate from.
    EXPECT_EQ(imgpyramid_calculate(&pyramid, 0), -1);
    imgpyramid_set(&pyramid, &base, &halve);
    imgpyramid_calculate(&pyramid, 1);
    Image first = level(1);
    imgpyramid_calculate(&pyramid, 2);
    EXPECT_EQ(level(0).rep, base.rep);
    // The same rep shows that calculating level 2 kept level 1 instead of making it anew.
    EXPECT_EQ(level(1).rep, first.rep);

    imgpyramid_clear(&pyramid);
    // The failed call must leave the image it was given alone, as the pixels of `first` are
    // compared next.
    EXPECT_EQ(imgpyramid_get(&pyramid, 1, &first), -1);
    EXPECT_TRUE(same_image(first, white(imgspec_grey, 4, 4)));
}

TEST_F(Pyramid, AFilterThatFailsAddsNoLevel)
{
    const Image colour = white(imgspec_colour, 8, 8);
    imgpyramid_set(&pyramid, &colour, &halve);
    // The filter takes grey images and the base is in colour. The result is the highest level
    // reached, 0, and not -1.
    EXPECT_EQ(imgpyramid_calculate(&pyramid, 2), 0);
    EXPECT_EQ(imgpyramid_width(&pyramid, 1), 0U);
}

TEST_F(Pyramid, PointsScaleWithTheLevels)
{
    const Image base = blank(imgspec_grey, 640, 50);
    imgpyramid_set(&pyramid, &base, &halve);
    imgpyramid_calculate(&pyramid, 2);
    const lpnt point{101, -49};
    // Between levels 0 and 2, 101 becomes 25 and -49 becomes -12, cut off toward zero. Level 3 was
    // not calculated: going to it gives the origin, and coming from it leaves the point unchanged.
    for (const auto& [from, to, expected] :
         {std::tuple{0, 2, lpnt{25, -12}}, {1, 0, {202, -98}}, {0, 3, {0, 0}}, {3, 0, point}}) {
        lpnt moved;
        imgpyramid_lpnt_transform(&pyramid, from, &point, to, &moved);
        EXPECT_EQ(moved, expected) << from << " to " << to;
    }
}

} // namespace
} // namespace vek::test
