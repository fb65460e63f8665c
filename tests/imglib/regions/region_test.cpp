/*
 * Checks regions, which store pixels as runs, against a plain set of pixels that gets the same
 * random edits. Runs are expected sorted by line and then x, with x2 inclusive and neighbours
 * joined, so equal pixels mean equal runs. Further tests cover xor, shifts near the ends of 32
 * bits, sets that keep regions by label, and edits without memory. Regions need ImageProducts
 * alive, which the fixture holds and the last test creates by itself.
 */
#include <vek/imglib/regions/pools.h>
#include <vek/imglib/regions/records.h>

#include <support/heap.h>
#include <support/output.h>
#include <support/regions.h>

#include <cmath>
#include <optional>
#include <set>

namespace vek::test {
namespace {

/// Pixels as (y, x), which sorts them in raster order.
using Pixels = std::set<std::pair<int, int>>;

// Relies on raster order: if the pixel to the left exists, it was the previous one, so the last
// run is the one to extend. Pixels 3, 4 and 6 of a line give the runs 3 to 4 and 6 to 6.
Runs runs_covering(const Pixels& pixels)
{
    Runs runs;
    for (const auto& [y, x] : pixels) {
        if (pixels.contains({y, x - 1}))
            runs.back().x2 = x;
        else
            runs.push_back({y, x, x});
    }
    return runs;
}

/// Adds or removes a random stretch in both.
void edit_at_random(Dice& dice, imgregion* region, Pixels& pixels)
{
    const int y = dice.between(-2, 2);
    const int x1 = dice.between(-15, 15);
    // May come out as x1 - 1, an empty stretch, which has to succeed and change nothing.
    const int x2 = x1 + dice.between(-1, dice.between(0, 12));
    const bool add = dice.between(0, 1);
    ASSERT_EQ((add ? imgregion_segment_add : imgregion_segment_remove)(region, y, x1, x2), 0);
    for (int x = x1; x <= x2; ++x)
        add ? void(pixels.emplace(y, x)) : void(pixels.erase({y, x}));
}

class Regions : public testing::Test {
    ImageProducts products_;
};

TEST_F(Regions, EditsEqualThoseOfABitmapAndOnlyChangesForgetTheFeatures)
{
    Dice dice;
    Region region;
    Pixels pixels;
    for (int step = 0; step < 5000; ++step) {
        const Pixels before = pixels;
        // Fills the cached features first, so that the flag tells afterwards whether the edit
        // dropped them. An edit that changes no pixel, such as adding what is there, has to keep
        // them.
        imgregion_features(&region);
        edit_at_random(dice, &region, pixels);
        ASSERT_EQ(runs_of(&region), runs_covering(pixels));
        ASSERT_EQ(region.features->computed.ellipse != 0, pixels == before);

        // Edits reach x from -15 to 27 and y from -2 to 2; the probes go one further on each side.
        const int x = dice.between(-16, 28);
        const int y = dice.between(-3, 3);
        ASSERT_EQ(imgregion_is_inside(&region, x, y), pixels.contains({y, x}));
    }
}

TEST_F(Regions, XorAddsThePixelsThatLieInExactlyOne)
{
    Dice dice;
    for (int round = 0; round < 300; ++round) {
        Region regions[3];
        Pixels pixels[3];
        for (int i = 0; i < 3; ++i)
            for (int edits = dice.between(0, i < 2 ? 40 : 5); edits > 0; --edits)
                edit_at_random(dice, &regions[i], pixels[i]);
        // Xor adds to its target rather than replacing it, so the expectation starts from what
        // regions[2] held.
        Pixels expected = pixels[2];
        std::ranges::set_symmetric_difference(pixels[0], pixels[1], std::inserter(expected, expected.end()));

        ASSERT_EQ(imgregion_xor(&regions[0], &regions[1], &regions[2]), 0);
        // A region xor itself is empty, so the target stays as it is. A target that is also a
        // source, as below, is refused.
        ASSERT_EQ(imgregion_xor(&regions[0], &regions[0], &regions[2]), 0);
        ASSERT_EQ(runs_of(&regions[2]), runs_covering(expected));
        ASSERT_EQ(imgregion_xor(&regions[0], &regions[1], &regions[1]), -1);
    }
}

TEST_F(Regions, RunsMayReachTheEndsOfTheCoordinates)
{
    // Given out of order and touching between -1 and 0, the two runs have to become one. It ends
    // at INT32_MAX, where x2 + 1 in 32 bits would overflow.
    const Region whole({{INT32_MAX, 0, INT32_MAX}, {INT32_MAX, INT32_MIN, -1}});
    Region ends({{INT32_MAX, INT32_MIN, INT32_MAX}});
    EXPECT_EQ(runs_of(&whole), runs_of(&ends));

    Region middle;
    ASSERT_EQ(imgregion_segment_remove(&ends, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1), 0);
    ASSERT_EQ(imgregion_xor(&whole, &ends, &middle), 0);
    EXPECT_EQ(runs_of(&middle), (Runs{{INT32_MAX, INT32_MIN + 1, INT32_MAX - 1}}));
}

TEST_F(Regions, AShiftRoundsHalvesUpAndKeepsTheColour)
{
    RegionSet set;
    const imgregion* region = add_region(&set, 1, {{3, 5, 9}}, {1, 2, 3});
    for (const auto& [offset, moved] : {std::pair{dpnt{0.5, -0.5}, imgrunlength{3, 6, 10}},
                                        std::pair{dpnt{-0.5, -1.5}, imgrunlength{2, 6, 10}},
                                        std::pair{dpnt{-10.6, 0.49}, imgrunlength{2, -5, -1}}}) {
        ASSERT_EQ(imgregset_shift(&set, &offset), 0);
        EXPECT_EQ(runs_of(region), Runs{moved});
        EXPECT_EQ(imgregion_features(region)->center, dpnt(moved.x1 + 2, moved.y));
    }
    EXPECT_EQ(region->color, (rgb24{1, 2, 3}));
}

TEST_F(Regions, AShiftThatWouldLeaveThe32BitsIsRefusedWithNothingMoved)
{
    RegionSet set;
    imgregion* right = add_region(&set, 1, {{0, INT32_MAX - 5, INT32_MAX - 2}, {3, 0, 1}});
    const imgregion* high = add_region(&set, 2, {{-4, 0, 0}});
    const auto contents = [&] { return std::pair(runs_of(right), runs_of(high)); };
    const auto before = contents();

    for (const dpnt offset : {dpnt{2.5, 0}, dpnt{0, INT32_MAX - 2.0}, dpnt{1e300, 0}}) {
        SCOPED_TRACE(testing::Message() << offset.x << ", " << offset.y);
        EXPECT_EQ(imgregion_shift(right, &offset), -1);
        EXPECT_EQ(imgregset_shift(&set, &offset), -1);
        EXPECT_EQ(contents(), before);
    }

    // The set refuses what only one of its regions cannot take.
    const dpnt up{0, INT32_MIN + 3.0};
    EXPECT_EQ(imgregset_shift(&set, &up), -1);
    EXPECT_EQ(contents(), before);
    ASSERT_EQ(imgregion_shift(right, &up), 0);
    EXPECT_EQ(runs_of(right), (Runs{{INT32_MIN + 3, INT32_MAX - 5, INT32_MAX - 2}, {INT32_MIN + 6, 0, 1}}));

    const dpnt to_the_ends{2, INT32_MAX - 6.0};
    ASSERT_EQ(imgregion_shift(right, &to_the_ends), 0);
    EXPECT_EQ(runs_of(right), (Runs{{-4, INT32_MAX - 3, INT32_MAX}, {-1, 2, 3}}));
    EXPECT_EQ(imgregion_is_inside(right, INT32_MAX, -4), 1);
}

TEST_F(Regions, AnOffsetThatRoundsToNoWhole32BitNumberIsRefusedWithNothingMoved)
{
    // Halves round up, so 2147483647.5 becomes 2^31 and is refused, while -2147483648.5 becomes
    // INT32_MIN and is accepted.
    const struct {
        double offset;
        std::optional<int32_t> whole; ///< none if refused
    } cases[] = {{std::nan(""), {}},
                 {INFINITY, {}},
                 {-INFINITY, {}},
                 {5e9, {}},
                 {-5e9, {}},
                 {2147483647.5, {}},
                 {-2147483648.6, {}},
                 {2147483647.4, INT32_MAX},
                 {-2147483648.5, INT32_MIN},
                 {-0.5, 0}};
    for (const auto& [value, whole] : cases)
        for (const bool along_x : {true, false}) {
            SCOPED_TRACE(testing::Message() << value << (along_x ? " along x" : " along y"));
            const dpnt offset = along_x ? dpnt{value, 0} : dpnt{0, value};
            const int result = whole ? 0 : -1;
            const int32_t to = whole.value_or(0);
            const Runs wanted{along_x ? imgrunlength{0, to, to} : imgrunlength{to, 0, 0}};

            Region alone({{0, 0, 0}});
            imgregion_features(&alone);
            EXPECT_EQ(imgregion_shift(&alone, &offset), result);
            EXPECT_EQ(runs_of(&alone), wanted);
            // An accepted shift drops the features, even one that rounds to 0; a refused shift
            // keeps them.
            EXPECT_EQ(alone.features->computed.area != 0, !whole);

            RegionSet set;
            const imgregion* first = add_region(&set, 1, {{0, 0, 0}});
            const imgregion* second = add_region(&set, 2, {{0, 0, 0}});
            EXPECT_EQ(imgregset_shift(&set, &offset), result);
            EXPECT_EQ(runs_of(first), wanted);
            EXPECT_EQ(runs_of(second), wanted);

            // With nothing to move, the offset is judged all the same.
            RegionSet none;
            Region empty;
            EXPECT_EQ(imgregset_shift(&none, &offset), result);
            EXPECT_EQ(imgregion_shift(&empty, &offset), result);
        }
}

TEST_F(Regions, ASetKeepsOneRegionForEachLabelAndCopiesThemWhole)
{
    RegionSet set;
    set.width = 7;
    imgregion* first = add_region(&set, 9, {{0, 0, 1}});
    add_region(&set, 4, {{1, 1, 1}});
    add_region(&set, -2, {{2, 2, 2}});
    // Adding to label 9 again returns the region that is already there, and its runs end up
    // together.
    EXPECT_EQ(add_region(&set, 9, {{5, 0, 0}}, {1, 2, 3}), first);
    imgregion_features(first);
    EXPECT_EQ(imgregset_remove(&set, 4), 0);
    EXPECT_EQ(imgregset_remove(&set, 4), 0);

    RegionSet copy;
    add_region(&copy, 4, {{0, 0, 0}});
    ASSERT_EQ(imgregion_copy(first, first), 0);
    ASSERT_EQ(imgregset_copy(&set, &set), 0);
    ASSERT_EQ(imgregset_copy(&copy, &set), 0);
    // Clearing the source shows that the copy has its own runs. Label 4, which copy held before,
    // has to be gone.
    imgregset_clear(&set);
    EXPECT_EQ(set.width, 0U);

    EXPECT_EQ(contents_of(&copy), (Contents{{9, {{0, 0, 1}, {5, 0, 0}}}, {-2, {{2, 2, 2}}}}));
    EXPECT_EQ(copy.width, 7U);
    imgregion* found;
    ASSERT_EQ(imgregset_find(&copy, 9, &found), 0);
    EXPECT_EQ(found->color, (rgb24{1, 2, 3}));
    EXPECT_TRUE(found->features->computed.ellipse && found->features->area == 3);
    ASSERT_EQ(imgregset_find(&copy, 4, &found), 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(Regions, AnEditWithoutMemoryChangesNothing)
{
    Region region({{3, 5, 12}});
    // Both edits need one more run: this one lies on another line, the next splits 5 to 12 into 5
    // to 6 and 9 to 12.
    EXPECT_EQ(with_scarce_heap(0, [&] { return imgregion_segment_add(&region, 1, 0, 0); }), -1);
    EXPECT_EQ(with_scarce_heap(0, [&] { return imgregion_segment_remove(&region, 3, 7, 8); }), -1);
    EXPECT_EQ(runs_of(&region), (Runs{{3, 5, 12}}));
}

// Uses no fixture, because the products must not exist at first: the three inits have to fail
// then.
TEST(RegionProducts, RegionsNeedThemAndGiveEverythingBack)
{
    printed_by([] {
        imgregion region;
        imgregset set;
        imgregmatchset matches;
        EXPECT_EQ(imgregion_init(&region), -1);
        EXPECT_EQ(imgregset_init(&set), -1);
        EXPECT_EQ(imgregmatchset_init(&matches), -1);
    });
    {
        const ImageProducts products;
        EXPECT_EQ(Region(box(0, 0, 2, 5)).runs.count, 5U);
        // The temporary region above is gone, so its five runs, one for each line of the box, are
        // back on the free list.
        EXPECT_EQ(prodhnd_imgrunlength.allocator->free.count, 5U);
        EXPECT_EQ(prodhnd_imgregionfeat.allocator->free.count, 1U);
        EXPECT_EQ(rcrdinit_ImgRegionSegments + rcrdinit_ImgRegionFeatures, 2);
    }
    EXPECT_EQ(rcrdinit_ImgRegionSegments + rcrdinit_ImgRegionFeatures, 0);
}

} // namespace
} // namespace vek::test
