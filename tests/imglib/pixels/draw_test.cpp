/*
 * Draws lines and rectangles while copying a small dotted image and compares the result as text.
 * Source dots, untouched destination pixels and ink each have their own character, so a picture
 * shows what was copied, skipped and drawn. Random trials add end points outside the images.
 */
#include <vek/data/rcrddef.h>
#include <vek/imglib/pixels/draw.h>

#include "trials.h"

namespace vek::test {

VEK_RECORD(PlainLine, {"Start", "lpnt"}, {"End", "lpnt"});
VEK_RECORD(ColouredLine, {"Color", "rgb24"}, {"Start", "lpnt"}, {"End", "lpnt"});

namespace {

// The blue byte is a printable character, which sketch reads back.
constexpr rgb24 ink{'#', 1, 2};

/// Draws on dots, and gives the blue channel as text.
std::string sketch(img2op* op, const lrect* dstrect = nullptr)
{
    const Image dots = blank(imgspec_colour, 6, 4);
    Image dst = blank(imgspec_colour, 6, 4);
    for (int i = 0; i < 24; ++i) {
        pixel(dots, i % 6, i / 6) = '.';
        pixel(dst, i % 6, i / 6) = '_';
    }
    EXPECT_EQ(image_filter(&dots, nullptr, &dst, dstrect, op), 0);
    std::string text;
    for (int i = 0; i < 24; ++i)
        text += (i > 0 && i % 6 == 0 ? " " : "") + std::string(1, pixel(dst, i % 6, i / 6));
    return text;
}

TEST(Drawing, LinesIncludeBothEndsAndAreClipped)
{
    // On a tie the pixel stays in the row the line started from, so 0, 0 to 2, 1 and its reverse
    // differ at x = 1. The last line spans 2^32 - 1 in each direction, more than an int32_t holds.
    const struct {
        lpnt start, end;
        const char* expected;
    } cases[] = {
        {{2, 2}, {5, 3}, "...... ...... ..##.. ....##"},
        {{4, 3}, {3, 0}, "...#.. ...#.. ....#. ....#."},
        {{0, 0}, {2, 1}, "##.... ..#... ...... ......"},
        {{2, 1}, {0, 0}, "#..... .##... ...... ......"},
        {{1, 1}, {1, 1}, "...... .#.... ...... ......"},
        {{-10, 1}, {20, 1}, "...... ###### ...... ......"},
        {{-2, 6}, {7, -3}, "....#. ...#.. ..#... .#...."},
        {{-3, 1}, {1, -3}, "...... ...... ...... ......"},
        {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, "#..... .#.... ..#... ...#.."},
    };
    Scoped<drawlineop> op;
    for (const auto& [start, end, expected] : cases) {
        drawlineop_config(&op, &start, &end, &ink);
        EXPECT_EQ(sketch(&op), expected);
    }
}

TEST(Drawing, NoLineLeavesTheCopiedArea)
{
    Scoped<drawlineop> op;
    many_trials([&](Dice& dice) {
        const Area src(dice, imgspec_colour, 12, 12);
        Area dst(dice, imgspec_colour, 12, 12);
        const Area expected = dst.detached();
        const auto anywhere = [&] { return lpnt{dice.between(-15, 25), dice.between(-15, 25)}; };
        const lpnt start = anywhere(), end = anywhere();
        drawlineop_config(&op, &start, &end, &ink);
        ASSERT_EQ(filter(src, dst, &op), 0);
        // The model does not predict the line's course: a pixel that shows ink must be ink in all
        // three bytes, and each other one must equal the source. Pixels outside the common part
        // must be unchanged.
        src.each([&](int i, int k) {
            if (dst.has(i, k))
                std::copy_n(dst.at(i, k)[0] == '#' && dst.at(i, k)[1] == 1 ? &ink.blue : src.at(i, k), 3,
                            expected.at(i, k));
        });
        EXPECT_TRUE(same_image(dst.img, expected.img));
    });
}

TEST(Drawing, ARectangleHasAllFourCorners)
{
    Scoped<drawrectop> op;
    // The corners come in reverse and are put in order. The colour number holds red, green and
    // blue from the top, so its low byte 0x23 is '#'.
    drawrectop_config(&op, 4, 3, 1, 1, 0x020123);
    EXPECT_EQ(op.r, (lrect{1, 1, 4, 3}));
    EXPECT_EQ(op.color, ink);
    EXPECT_EQ(sketch(&op), "...... .####. .#..#. .####.");
    const lrect part{2, 0, 6, 3};
    // Drawing coordinates count from the destination image, not from part: the right edge stays at
    // x = 4, while the left edge at 1 and the bottom at 3 are cut off.
    EXPECT_EQ(sketch(&op, &part), "__.... __###. __..#. ______");
}

TEST(Drawing, ListedLinesAreDrawnInOrderAndAMissingFieldKeepsItsValue)
{
    Scoped<drawmultilineop> op;
    EXPECT_EQ(sketch(&op), "...... ...... ...... ......");

    Mrcrd lines;
    record_ColouredLine.shape(&lines);
    mrcrd_append(&lines, {{"Start", lpnt{0, 1}}, {"End", lpnt{5, 1}}, {"Color", ink}});
    // Crosses the first line at 2, 1, where the later colour wins.
    mrcrd_append(&lines, {{"Start", lpnt{2, 0}}, {"End", lpnt{2, 9}}, {"Color", rgb24{'o'}}});
    drawmultilineop_config(&op, &lines);
    EXPECT_EQ(sketch(&op), "..o... ##o### ..o... ..o...");

    record_PlainLine.shape(&lines);
    // The record has no Color, so op still draws with the 'o' of the last line before.
    mrcrd_append(&lines, {{"Start", lpnt{0, 0}}, {"End", lpnt{1, 0}}});
    drawmultilineop_config(&op, &lines);
    EXPECT_EQ(sketch(&op), "oo.... ...... ...... ......");
}

} // namespace
} // namespace vek::test
