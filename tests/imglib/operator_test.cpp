/*
 * Checks the steps around an operator's own work: fitting source, destination and operand areas to
 * each other, creating or replacing the destination, and refusing unusable calls. Copying, adding
 * and colouring operators make the results visible in pixels. A small operator defined here shows
 * that a user's own class can plug into the same calls.
 */
#include <vek/imglib/pixels/combine.h>
#include <vek/imglib/pixels/convert.h>

#include <support/images.h>

namespace vek::test {

// Extends img1mop by one field, through which a run reports what it was given.
struct probeop : img1mop {
    uint32_t widths;
};
VEK_DECLARE_OPERATOR(probeop);

namespace {

int sum_widths(probeop* self, imgarea* main, imgarea* operands, uint32_t n)
{
    self->widths = main->dscr->width;
    for (uint32_t i = 0; i < n; ++i)
        self->widths += area_given(operands[i].dscr, operands[i].rect).right;
    // An unusual result, so the test can tell that the caller receives what the operator returned.
    return 7;
}

} // namespace

VEK_OPERATOR(probeop, img1mop, .exec = adapt<sum_widths>);

namespace {

TEST(AreaFit, RectanglesKeepTheirPlaceAboutTheAnchor)
{
    const lrect small{0, 0, 8, 8};
    const lrect large{-100, -100, 100, 100};
    // The second case cuts 2 columns and 1 row off the start of r1, and r2 loses the same, so its
    // corner 10, 10 becomes 12, 11. In the fourth, one pixel centred on eight has 7 to spare and
    // starts at 7 / 2 = 3. The unknown mode must leave both rectangles alone.
    const struct {
        int32_t mode;
        int result;
        lrect r1, r2, fitted1, fitted2;
    } cases[] = {
        {anchor_corner, 0, {2, 2, 10, 10}, {0, 0, 4, 4}, {2, 2, 6, 6}, {0, 0, 4, 4}},
        {anchor_corner, 0, {-2, -1, 5, 5}, {10, 10, 20, 20}, {0, 0, 5, 5}, {12, 11, 17, 16}},
        {anchor_centre, 0, {0, 0, 5, 5}, {0, 0, 3, 3}, {1, 1, 4, 4}, {0, 0, 3, 3}},
        {anchor_centre, 0, {0, 0, 8, 8}, {-4, -4, -3, -3}, {3, 3, 4, 4}, {-4, -4, -3, -3}},
        {2, -1, {2, 2, 10, 10}, {0, 0, 4, 4}, {2, 2, 10, 10}, {0, 0, 4, 4}},
    };
    for (auto [mode, result, r1, r2, fitted1, fitted2] : cases) {
        EXPECT_EQ(area_fit(mode, &r1, &small, &r2, &large), result);
        EXPECT_EQ(r1, fitted1);
        EXPECT_EQ(r2, fitted2);
    }
}

TEST(ImageFilter, AnEmptyDestinationTakesTheSizeOfTheClippedSourceArea)
{
    Scoped<bwcpyop> copy;
    const Image src = Dice().noise(imgspec_grey, 40, 40);
    const lrect area{10, 10, 50, 30};
    // Has no effect on a destination that is still empty.
    const lrect ignored{5, 5, 6, 6};
    Image dst;
    ASSERT_EQ(image_filter(&src, &area, &dst, &ignored, &copy), 0);
    EXPECT_EQ(area_whole(image_dscr(&dst)), (lrect{0, 0, 30, 20}));
    EXPECT_EQ(pixel(dst, 29, 19), pixel(src, 39, 29));
}

TEST(ImageFilter, AnEmptyDestinationShowsWhatLiesInsideASourceAreaFromItsCorner)
{
    Dice dice;
    const Image src = dice.noise(imgspec_grey, 10, 10);
    const Image a = dice.noise(imgspec_grey, 10, 10);
    const Image b = dice.noise(imgspec_grey, 10, 10);
    Scoped<bwcpyop> copy;
    Scoped<bwaddop> add;
    // Each area hangs over the source. For 7, -1, 12, 3 the part inside is 3 by 3, and the new
    // image begins with source pixel 7, 0, not with an empty margin.
    for (const auto& [area, inside] : {std::pair{lrect{-3, -2, 5, 4}, lrect{0, 0, 5, 4}},
                                       std::pair{lrect{7, -1, 12, 3}, lrect{7, 0, 10, 3}},
                                       std::pair{lrect{-5, 6, 3, 20}, lrect{0, 6, 3, 10}}}) {
        SCOPED_TRACE(testing::Message() << area.left << ", " << area.top);
        const int width = inside.right - inside.left;
        const int height = inside.bottom - inside.top;
        Image copied;
        ASSERT_EQ(image_filter(&src, &area, &copied, nullptr, &copy), 0);
        // The operands' areas are laid on the source's as given.
        const imagearea operands[] = {{&a, &area}, {&b, &area}};
        Image sum;
        // src gives the area alone; the sums come from a and b.
        ASSERT_EQ(image_mfilter(&sum, nullptr, &src, &area, operands, 2, &add), 0);

        Image expected_copy = blank(imgspec_grey, width, height);
        Image expected_sum = blank(imgspec_grey, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int sx = inside.left + x;
                const int sy = inside.top + y;
                pixel(expected_copy, x, y) = pixel(src, sx, sy);
                pixel(expected_sum, x, y) = std::min(255, pixel(a, sx, sy) + pixel(b, sx, sy));
            }
        EXPECT_TRUE(same_image(copied, expected_copy));
        EXPECT_TRUE(same_image(sum, expected_sum));
    }
}

TEST(ImageFilter, ADestinationKeepsItsSizeButNotAnotherKindOrItsSharers)
{
    Scoped<bwtorgbop> to_colour;
    const Image src = blank(imgspec_grey, 1, 1);
    Image dst = Dice().noise(imgspec_grey, 6, 4);
    ASSERT_EQ(image_filter(&src, nullptr, &dst, nullptr, &to_colour), 0);
    // The change of kind blanks the old noise but keeps 6 by 4, although the source has one pixel.
    EXPECT_TRUE(same_image(dst, blank(imgspec_colour, 6, 4)));

    pixel(dst, 0, 0) = 9;
    // Makes dst's block shared, so the next run has to write to a new one and leave the 9 here.
    const Image sharer = dst;
    ASSERT_EQ(image_filter(&src, nullptr, &dst, nullptr, &to_colour), 0);
    EXPECT_EQ(pixel(dst, 0, 0), 0);
    EXPECT_EQ(pixel(sharer, 0, 0), 9);
}

TEST(ImageFilter, SkipsAnEmptySourceAndRefusesToWorkInPlace)
{
    Scoped<bwtorgbop> to_colour;
    const Image src = blank(imgspec_grey, 2, 2);
    Image dst = src;
    // An empty source counts as success with nothing done, so dst still shares its block with src
    // for the next call.
    EXPECT_EQ(image_filter(&image_null, nullptr, &dst, nullptr, &to_colour), 0);
    EXPECT_EQ(image_filter(&src, nullptr, &dst, nullptr, &to_colour), -1);
    EXPECT_EQ(dst.rep, src.rep);
}

TEST(ImageFilter, MakesNoDestinationForASourceWithASizeButNoPixels)
{
    Scoped<bwtorgbop> to_colour;
    // A colour destination of this size would take 4,000,000 bytes, so the refusal has to come
    // before it is made.
    const Image src = blank(0, 1, 1'000'000);
    Image dst;
    EXPECT_EQ(image_filter(&src, nullptr, &dst, nullptr, &to_colour), -1);
    EXPECT_TRUE(imgdscr_empty(image_dscr(&dst)));
}

TEST(ImageAnalyze, AUsersOperatorSeesItsOperands)
{
    probeop probe;
    ASSERT_EQ(probeop_init(&probe), 0);
    Image main = blank(imgspec_grey, 100, 1);
    const Image other = blank(imgspec_grey, 20, 1);
    const lrect part{0, 0, 3, 1};
    const imagearea operands[] = {{&other}, {&other, &part}};
    EXPECT_EQ(image_manalyze(&main, nullptr, nullptr, 0, &probe), 7);
    EXPECT_EQ(image_manalyze(&main, nullptr, operands, 2, &probe), 7);
    // 100 for the main image, 20 for the whole operand and 3 for the part.
    EXPECT_EQ(probe.widths, 123U);
    probeop_term(&probe);
}

} // namespace
} // namespace vek::test
