/*
 * Runs the region operators over random pictures and compares each result with one worked out
 * pixel by pixel. The fixture owns three overlapping regions in a set that the operators reach
 * through a pointer: a scan refills the set, measurements leave sums in the operator or mean
 * colours in the regions, and painters read the set while filtering. An operator therefore needs
 * its set or region before it runs, and the last test runs some that lack one.
 */
#include <vek/imglib/regions/measure.h>
#include <vek/imglib/regions/paint.h>
#include <vek/imglib/regions/scan.h>

#include <support/heap.h>
#include <support/regions.h>

#include <cstring>

namespace vek::test {
namespace {

void for_each_pixel(const lrect& area, auto&& visit)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            visit(x, y);
}

Contents scanned_plainly(const image& img, const lrect& roi)
{
    Contents contents;
    for_each_pixel(area_clipped(image_dscr(&img), &roi), [&](int x, int y) {
        const int32_t label = number_at(img, x, y);
        if (label == 0)
            return;
        const auto entry = std::ranges::find(contents, label, &Contents::value_type::first);
        if (entry == contents.end())
            contents.push_back({label, {{y, x, x}}});
        else if (entry->second.back().y == y && entry->second.back().x2 == x - 1)
            entry->second.back().x2 = x;
        else
            entry->second.push_back({y, x, x});
    });
    return contents;
}

class RegionOperators : public testing::Test {
    ImageProducts products_;

protected:
    /// Regions that overlap each other and reach out of a picture of 90 x 20 on every side.
    RegionOperators()
    {
        for (const int32_t label : {70'000, 2, 300}) {
            imgregion* region = add_region(&set, label, {}, rgb24(label, 5, 9));
            for (int i = 0; i < 12; ++i)
                add_runs(region, box(dice.between(-30, 90), dice.between(-3, 21), dice.between(1, 80), 2));
        }
    }

    Dice dice;
    RegionSet set;
};

TEST_F(RegionOperators, AScanGivesOneRegionForEachLabelInRasterOrder)
{
    Scoped<bwregionop> grey;
    Scoped<rgbregionop> colour;
    bwregionop_config(&grey, &set);
    rgbregionop_config(&colour, &set);
    on_each_simd_level([&] {
        for (int width = 1; width < 280; width += 3) {
            for (const auto& [kind, op] :
                 {std::pair<imgspec, img1op*>{imgspec_grey, &grey}, {imgspec_colour, &colour}}) {
                const Image img = patches(dice, kind, width, 9);
                // Odd widths scan a random rectangle, even ones the whole picture; the set has to
                // take the picture's size either way.
                const lrect roi = width % 2 ? dice.rect_near(img) : area_whole(image_dscr(&img));
                ASSERT_EQ(image_analyze(&img, &roi, op), 0);
                ASSERT_EQ(contents_of(&set), scanned_plainly(img, roi));
                ASSERT_EQ(lpnt(set.width, set.height), (lpnt{width, 9}));
            }
        }
    });

    const Image crowded = dice.noise(imgspec_colour, 50, 50);
    // The noise holds so many labels that even a hundred granted requests run out, and the
    // shortage has to be reported wherever it strikes.
    for (const size_t allowed : {0, 1, 2, 3, 10, 30, 100})
        EXPECT_EQ(with_scarce_heap(allowed, [&] { return image_analyze(&crowded, nullptr, &colour); }), -1);
}

TEST_F(RegionOperators, MeasurementsCountThePixelsUnderARegionAndInsideTheArea)
{
    const Image colour = dice.noise(imgspec_colour, 90, 20);
    // Grey is channel 0 of the colour picture, so both measurements have to find the same sums[0],
    // squares[0] and count.
    const Image grey = picture_of(imgspec_grey, 90, 20, [&](int x, int y) { return pixel(colour, x, y); });
    Scoped<bwregstatop> grey_sums;
    Scoped<rgbregstatop> colour_sums;
    Scoped<regcolorop> means;
    means.set = &set;
    const auto check = [&](const imgregion* region, const lrect& roi) {
        uint64_t sums[3] = {};
        double squares[3] = {};
        uint32_t count = 0;
        for_each_pixel(area_clipped(image_dscr(&colour), &roi), [&](int x, int y) {
            const int inside = imgregion_is_inside(region, x, y);
            count += inside;
            for (int c = 0; c < 3; ++c) {
                sums[c] += inside * pixel(colour, x, y, c);
                squares[c] += inside * pixel(colour, x, y, c) * pixel(colour, x, y, c);
            }
        });

        grey_sums.region = colour_sums.region = region;
        ASSERT_EQ(image_analyze(&grey, &roi, &grey_sums), 0);
        ASSERT_EQ(image_analyze(&colour, &roi, &colour_sums), 0);
        // Works on the whole set in one run and writes the regions' color, which is why a const
        // region changes here.
        ASSERT_EQ(image_analyze(&colour, &roi, &means), 0);
        const rgbregstatop& s = colour_sums;
        // The squares compare exactly as doubles: 90 * 20 * 255 * 255 is 117'045'000, far below
        // 2^53, so nothing is rounded.
        EXPECT_EQ(std::tie(grey_sums.sum, grey_sums.sumsq, grey_sums.count),
                  std::tie(sums[0], squares[0], count));
        EXPECT_EQ(std::tie(s.sumblue, s.sumgreen, s.sumred, s.count),
                  std::tie(sums[0], sums[1], sums[2], count));
        EXPECT_EQ(std::tie(s.sumsqblue, s.sumsqgreen, s.sumsqred),
                  std::tie(squares[0], squares[1], squares[2]));
        // The mean is cut, not rounded: 509 over 2 pixels gives 254. If no pixel was counted, as
        // with the empty rectangle of round 0, the colour becomes black.
        EXPECT_EQ(region->color, count ? rgb24(sums[0] / count, sums[1] / count, sums[2] / count) : rgb24{});
    };
    on_each_simd_level([&] {
        for (int round = 0; round < 20; ++round)
            for (const imgregion* region : imgregset_regions(&set))
                check(region, round ? dice.rect_near(colour) : lrect{});
    });
}

TEST_F(RegionOperators, TheMeanColourOfAHugeRegionIsRight)
{
    const Image img = blank(imgspec_colour, 4200, 4200);
    // 4200 * 4200 pixels of 250 add up to 4'410'000'000, more than 32 bits hold, so a sum kept in
    // a uint32_t would wrap and spoil the mean.
    std::memset(image_dscr(&img)->pixels, 250, size_t{4200} * image_dscr(&img)->pitch);
    const imgregion* region = add_region(&set, 1, box(0, 0, 4200, 4200));
    Scoped<regcolorop> means;
    means.set = &set;
    ASSERT_EQ(image_analyze(&img, nullptr, &means), 0);
    EXPECT_EQ(region->color, (rgb24{250, 250, 250}));
}

TEST_F(RegionOperators, PaintersCopyThePictureAndPaintOnlyInsideTheCopy)
{
    // Paints by hand on a copy of the destination, which the filter has to match outside the
    // window too. ink_of turns a label into the number its region should leave.
    const auto check = [&](RegionPainter* op, auto ink_of) {
        const Image src = dice.noise(op->outspec, 80, 25);
        Image dst = dice.noise(op->outspec, 90, 20);
        const lrect srcrect = dice.rect_near(src);
        const lrect dstrect = dice.rect_near(dst);
        const auto [from, to] = fit_windows(image_dscr(&src), &srcrect, image_dscr(&dst), &dstrect);
        const lpnt offset{from.rect.left - to.rect.left, from.rect.top - to.rect.top};
        const Image expected = duplicate(dst);
        // The picture is copied before any ink, and the regions follow in the set's order, so
        // where two overlap the later one shows. They are tested at destination coordinates, not
        // at source ones.
        for_each_pixel(to.rect, [&](int x, int y) {
            set_number(expected, x, y, number_at(src, x + offset.x, y + offset.y));
            for (const imgregion* region : imgregset_regions(&set))
                if (imgregion_is_inside(region, x, y))
                    set_number(expected, x, y, ink_of(imgregset_getkey(&set, region)));
        });
        ASSERT_EQ(image_filter(&src, &srcrect, &dst, &dstrect, op), 0);
        EXPECT_TRUE(same_image(dst, expected));
    };

    Scoped<bwregdrawop> mask;
    Scoped<rgbregdrawop> colours;
    Scoped<rgbregdrawop> labels;
    bwregdrawop_config(&mask, &set, regdraw_plain);
    rgbregdrawop_config(&colours, &set, regdraw_plain);
    // Not configured, just given its set: in this state the painter writes the label itself as the
    // pixel's number.
    labels.set = &set;
    for (int round = 0; round < 40; ++round) {
        check(&mask, [](int) { return 1; });
        // 70'000 is 0x11170, so the low 24 bits of its ink are 0x700509, the colour that the
        // fixture made with rgb24(label, 5, 9).
        check(&colours, [](int label) { return label << 16 | 0x0509; });
        check(&labels, [](int label) { return label; });
    }
}

TEST_F(RegionOperators, RandomGreysDependOnTheLabelAloneAndLeaveRandAlone)
{
    imgregset_clear(&set);
    add_region(&set, 1, {{0, 0, 0}});
    add_region(&set, 2, {{0, 1, 1}});
    const Image src = blank(imgspec_grey, 2, 1);
    Image both;
    Image second;
    Scoped<bwregdrawop> painter;
    bwregdrawop_config(&painter, &set, regdraw_by_label);

    // Seeding twice with 7 makes rand() due to return next again; a painter that drew from rand()
    // or seeded it would be noticed below.
    std::srand(7);
    const int next = std::rand();
    std::srand(7);
    ASSERT_EQ(image_filter(&src, nullptr, &both, nullptr, &painter), 0);
    // Label 2 is now the first in the set, so a grey chosen by position would change.
    imgregset_remove(&set, 1);
    ASSERT_EQ(image_filter(&src, nullptr, &second, nullptr, &painter), 0);
    EXPECT_EQ(std::rand(), next);
    EXPECT_NE(pixel(both, 0, 0), pixel(both, 1, 0));
    EXPECT_EQ(pixel(second, 1, 0), pixel(both, 1, 0));
}

TEST_F(RegionOperators, RefuseToRunWithoutRegionsOrOnTheWrongKind)
{
    const Image grey = blank(imgspec_grey, 4, 4);
    const Image colour = blank(imgspec_colour, 4, 4);
    Image dst;
    Scoped<bwregionop> scanner;
    Scoped<bwregstatop> sums;
    Scoped<regcolorop> means;
    Scoped<bwregdrawop> painter;
    const auto expect_refusal = [&](const image& for_grey, const image& for_colour) {
        EXPECT_EQ(image_analyze(&for_grey, nullptr, &scanner), -1);
        EXPECT_EQ(image_analyze(&for_grey, nullptr, &sums), -1);
        EXPECT_EQ(image_analyze(&for_colour, nullptr, &means), -1);
        EXPECT_EQ(image_filter(&for_grey, nullptr, &dst, nullptr, &painter), -1);
    };
    expect_refusal(grey, colour);
    painter.set = scanner.set = means.set = &set;
    // Label 2 exists already, so no fourth region arises. The final size of 3 also shows that a
    // refused scan leaves the set alone.
    sums.region = add_region(&set, 2, {});
    expect_refusal(colour, grey);
    Image without_lines;
    ASSERT_EQ(image_redef(&without_lines, 0, 4, 4), 0);
    expect_refusal(without_lines, without_lines);
    EXPECT_EQ(set.size(), 3U);
}

} // namespace
} // namespace vek::test
