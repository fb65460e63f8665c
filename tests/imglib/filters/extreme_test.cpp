/*
 * Holds the box maximum and minimum filters against a plain search through every pixel of the box.
 * Ops set by radii are expected to cut the box at the image, those set by width and height at the
 * filtered area, and the helpers differ mainly in the bound they pass to extreme_in. Random trials
 * cover the general case, a single bright point shows the exact shape of large boxes, and chosen
 * row widths probe the ends of vectors. The last two are repeated on each SIMD level.
 */
#include <vek/imglib/filters/extreme.h>

#include <support/filters.h>

namespace vek::test {
namespace {

enum class Wanted { largest, smallest };

// Takes the box by value, since clipping changes it. The clipped box must keep at least one pixel,
// because std::ranges::max and min may not be given an empty range; the callers ensure this, as
// their boxes hold the pixel they are worked out for.
int extreme_in(const image& img, lrect box, const lrect& bound, int channel, Wanted wanted)
{
    lrect_clip(&box, &bound);
    std::vector<int> values;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            values.push_back(pixel(img, x, y, channel));
    return wanted == Wanted::largest ? std::ranges::max(values) : std::ranges::min(values);
}

template <class Op>
void check_by_radii(imgspec kind, int (*config)(Op*, int32_t, int32_t), Wanted wanted)
{
    Scoped<Op> op;
    for_trials(kind, kind, [&](Trial& t, Dice&) {
        config(&op, t.rx, t.ry);
        t.check(&op, t.expected([&](int x, int y, int c) {
            // The right and bottom sides are exclusive, hence the + 1.
            const lrect box{x - t.rx, y - t.ry, x + t.rx + 1, y + t.ry + 1};
            return extreme_in(t.src, box, area_whole(image_dscr(&t.src)), c, wanted);
        }));
    });
}

template <class Op>
void check_by_size(imgspec kind, Wanted wanted)
{
    Scoped<Op> op;
    for_trials(kind, kind, [&](Trial& t, Dice& dice) {
        // The size is odd or even by chance. With a radius of 2 the width is 5 or 6, and the box
        // runs from x - 2 to x + 2 or x + 3, so the extra column of an even width lies on the
        // right.
        op.width = 2 * t.rx + dice.between(1, 2);
        op.height = 2 * t.ry + dice.between(1, 2);
        t.check(&op, t.expected([&](int x, int y, int c) {
            const lrect box{x - t.rx, y - t.ry, x - t.rx + op.width, y - t.ry + op.height};
            return extreme_in(t.src, box, t.from, c, wanted);
        }));
    });
}

/// Rows a pixel short of, as wide as and a pixel past one and two vectors of each instruction set, in grey
/// and in colour, in an area that fills the width of its image or lies inside it, for the boxes of up to five
/// pixels across and five lines. `configure` (op, reach, height) sets a box of 2 reach + 1 columns and
/// `height` lines, with the extra line of an even height below.
template <class Op>
void check_vector_edges(imgspec kind, Wanted wanted, bool cut_at_area, auto&& configure)
{
    Dice dice;
    Scoped<Op> op;
    for (const int width :
         {1, 2, 10, 11, 15, 16, 17, 21, 22, 31, 32, 33, 42, 43, 47, 63, 64, 65, 127, 128, 129})
        for (const int margin : {0, 2}) {
            // Stops at the first failure, which would otherwise be repeated for many of the sizes
            // that follow.
            if (testing::Test::HasFailure())
                return;
            SCOPED_TRACE(testing::Message() << "width " << width << ", margin " << margin);
            const Image src = dice.noise(kind, width + 2 * margin, 6);
            const Image dst = dice.noise(kind, width + 2 * margin, 6);
            // One row stays free above and below, and with a margin two columns on either side, as
            // many as the largest reach. Boxes can thus take in pixels outside the area, which
            // tells a cut at the area from a cut at the image.
            const lrect area{margin, 1, margin + width, 5};
            const lrect bound = cut_at_area ? area : area_whole(image_dscr(&src));
            // Ops set by radii have only odd heights, so they step through 1, 3 and 5; the others
            // take the even ones too.
            for (const int reach : {1, 2})
                for (int height = 1; height <= 5; height += cut_at_area ? 1 : 2) {
                    configure(op, reach, height);
                    Image wanted_img = duplicate(dst);
                    for (int y = area.top; y < area.bottom; ++y)
                        for (int x = area.left; x < area.right; ++x)
                            for (int c = 0; c < kind; ++c) {
                                // A height of 4 starts at y - 1 and ends after y + 2, and a height
                                // of 5 starts at y - 2.
                                const lrect box{x - reach, y - (height - 1 - height / 2), x + reach + 1,
                                                y + height / 2 + 1};
                                pixel(wanted_img, x, y, c) = extreme_in(src, box, bound, c, wanted);
                            }
                    on_each_simd_level([&] {
                        // Starts from the same noise as the wanted image, so that a write outside
                        // the area shows up in the comparison.
                        Image actual = duplicate(dst);
                        EXPECT_EQ(image_filter(&src, &area, &actual, &area, &op), 0);
                        EXPECT_TRUE(same_image(actual, wanted_img))
                            << "reach " << reach << ", height " << height;
                    });
                }
        }
}

TEST(Extremes, MaximumAndMinimumCutTheBoxAtTheImage)
{
    check_by_radii(imgspec_grey, bwmaxop_config, Wanted::largest);
    check_by_radii(imgspec_colour, rgbmaxop_config, Wanted::largest);
    check_by_radii(imgspec_grey, bwminop_config, Wanted::smallest);
    check_by_radii(imgspec_colour, rgbminop_config, Wanted::smallest);
}

TEST(Extremes, DilationAndErosionCutTheBoxAtTheArea)
{
    check_by_size<dilaterectop>(imgspec_grey, Wanted::largest);
    check_by_size<dilaterectrgbop>(imgspec_colour, Wanted::largest);
    check_by_size<eroderectop>(imgspec_grey, Wanted::smallest);
    check_by_size<eroderectrgbop>(imgspec_colour, Wanted::smallest);
}

TEST(Extremes, OnePointGrowsToExactlyTheBox)
{
    const Image point = painted(imgspec_grey, 400, 90, [](int x, int y) { return x == 190 && y == 40; });
    Scoped<bwmaxop> op;
    // INT32_MAX must fill the whole image, although x + r does not fit in 32 bits; the smaller
    // radii still leave a border of zeros to check. A radius of 1 gives a box one line high, as r
    // / 4 is 0.
    for (const int32_t r : {1, 2, 7, 8, 31, 32, 127, 128, INT32_MAX}) {
        bwmaxop_config(&op, r, r / 4);
        const auto inside = [r](int x, int y) { return std::abs(x - 190) <= r && std::abs(y - 40) <= r / 4; };
        on_each_simd_level([&] {
            EXPECT_TRUE(same_image(filtered(point, &op), painted(imgspec_grey, 400, 90, inside))) << r;
        });
    }
}

TEST(Extremes, SmallBoxesTakeTheirNeighboursAcrossEveryEdgeOfAVector)
{
    // The heights are odd here, so halving them gives the radii 0, 1 and 2 without loss.
    check_vector_edges<bwmaxop>(imgspec_grey, Wanted::largest, false, [](auto& op, int reach, int height) {
        bwmaxop_config(&op, reach, height / 2);
    });
    check_vector_edges<rgbminop>(
        imgspec_colour, Wanted::smallest, false,
        [](auto& op, int reach, int height) { rgbminop_config(&op, reach, height / 2); });
    const auto sized = [](auto& op, int reach, int height) {
        op.width = 2 * reach + 1;
        op.height = height;
    };
    check_vector_edges<dilaterectop>(imgspec_grey, Wanted::largest, true, sized);
    check_vector_edges<eroderectrgbop>(imgspec_colour, Wanted::smallest, true, sized);
}

} // namespace
} // namespace vek::test
