/*
 * Saves a region set into two record tables and loads it back into a second set. segments takes a
 * label image, rows one record of features and colour for each region, and a load has to bring the
 * two together by label. The tests share the fixture's sets and tables: they save, may change the
 * tables, and then load, while the first set stays at hand for comparison.
 */
#include <vek/imglib/regions/paint.h>
#include <vek/imglib/regions/records.h>

#include <support/regions.h>
#include <support/wire.h>

#include <cstring>

namespace vek::test {
namespace {

class RegionRecords : public testing::Test {
    ImageProducts products_;

protected:
    /// A set that was not made in raster order.
    RegionRecords()
    {
        set.width = 20;
        set.height = 10;
        // By first pixel the order would be 0xFFFFFF, 3, 70'000, and that is how a load returns
        // them. 0xFFFFFF is the largest label that fits a 24-bit pixel.
        add_region(&set, 70'000, {{7, 2, 9}, {8, 4, 15}}, {1, 2, 3});
        add_region(&set, 0xFFFFFF, box(12, 0, 3, 4), {4, 5, 6});
        add_region(&set, 3, {{2, 0, 1}, {2, 5, 5}, {9, 19, 19}}, {7, 8, 9});
        EXPECT_EQ(imgregset_class_rcrd_redef(nullptr, &segments, &rows), 0);
    }

    int save() { return imgregset_save(&set, &segments, &rows); }
    int load() { return imgregset_load(&loaded, &segments, &rows); }

    RegionSet set;
    RegionSet loaded;
    Mrcrd segments;
    Mrcrd rows;
};

TEST_F(RegionRecords, EveryRegionKeepsItsRunsColourAndFeaturesOnTheWay)
{
    ASSERT_EQ(save(), 0);
    MemoryPort port(wire_bytes<mrcrd, mrcrd>(segments, rows));
    // Emptied so that what is loaded can come from the bytes alone; the tables are pulled in the
    // order they were written.
    segments = rows = Mrcrd();
    ASSERT_GE(mrcrd_pull(&segments, &port), 0);
    ASSERT_GE(mrcrd_pull(&rows, &port), 0);
    ASSERT_EQ(load(), 0);

    const Contents saved = contents_of(&set);
    EXPECT_EQ(contents_of(&loaded), (Contents{saved[1], saved[2], saved[0]}));
    EXPECT_EQ(lpnt(loaded.width, loaded.height), (lpnt{20, 10}));
    for (const imgregion* region : imgregset_regions(&set)) {
        imgregion* twin;
        imgregset_find(&loaded, imgregset_getkey(&set, region), &twin);
        EXPECT_EQ(twin->color, region->color);
        EXPECT_EQ(twin->features->area, region->features->area);
        // Spans the features from center up to the computed flags. Comparing bytes makes the
        // doubles match bit for bit, NaN included.
        constexpr size_t size = offsetof(imgregionfeat, computed) - offsetof(imgregionfeat, center);
        EXPECT_EQ(std::memcmp(&twin->features->center, &region->features->center, size), 0);
    }

    Image labels;
    ASSERT_EQ(mrcrd_read(&segments, 0, {{"Segments", &labels}}), 0);
    // 70'000 is 0x011170, hence the bytes 1, 17 and 112.
    EXPECT_EQ(pixel<rgb24>(labels, 2, 7), (rgb24{1, 17, 112}));
}

TEST_F(RegionRecords, HaveTheirFixedFields)
{
    Str text;
    rcrddscr_tostr(&segments.dscr, &text);
    EXPECT_EQ(str_view(&text), "KeyId:int32,Segments:image");
    rcrddscr_tostr(&rows.dscr, &text);
    EXPECT_EQ(
        str_view(&text),
        "KeyId:int32,RegId:int32,Area:uint32,Center:dpnt,BBox:lrect,M11:double,M20:double,M02:double,"
        "Ia:double,Ib:double,EllipseCenter:dpnt,EllipseRa:double,EllipseRb:double,EllipseAngle:double,"
        "Anisometry:double,Bulkiness:double,StructureFactor:double,ContLength:double,Circularity:double,"
        "Compactness:double,Convexity:double,CircleCenter:dpnt,CircleRadius:double,RectCenter:dpnt,"
        "RectWidth:double,RectHeight:double,RectAngle:double,Color:rgb24");
}

TEST_F(RegionRecords, StoredFeaturesAreAnsweredButNotTrustedForPainting)
{
    ASSERT_EQ(save(), 0);
    // Row 0 belongs to label 70'000, whose true box is {2, 7, 16, 9}.
    ASSERT_EQ(mrcrd_write(&rows, 0, {{"BBox", lrect{0, 0, 1, 1}}, {"CircleRadius", 2.5}}), 0);
    ASSERT_EQ(load(), 0);
    imgregion* region;
    imgregset_find(&loaded, 70'000, &region);
    RegionCircle circle;
    ASSERT_EQ(imgregion_feature_circle_fit(region, &circle), 0);
    EXPECT_EQ(circle.radius, 2.5);
    EXPECT_EQ(imgregion_features(region)->bbox, (lrect{0, 0, 1, 1}));

    const Image src = blank(imgspec_grey, 20, 10);
    Image dst = duplicate(src);
    const lrect corner{0, 0, 2, 2};
    Scoped<bwregdrawop> painter;
    bwregdrawop_config(&painter, &loaded, regdraw_plain);
    ASSERT_EQ(image_filter(&src, nullptr, &dst, &corner, &painter), 0);
    EXPECT_TRUE(same_image(dst, src));
}

TEST_F(RegionRecords, ASaveThatCannotBeLoadedIsWrittenButFails)
{
    // In turn: no pixels, a line below the picture, the very pixels of 0xFFFFFF so that the two
    // cannot both show, the background's 0, a label over 24 bits, and a negative one.
    const Contents spoilers = {{5, {}},          {5, {{10, 0, 3}}},        {5, box(12, 0, 3, 4)},
                               {0, {{0, 0, 0}}}, {0x1000005, {{0, 0, 0}}}, {-1, {{0, 0, 0}}}};
    for (const auto& [label, runs] : spoilers) {
        add_region(&set, label, runs);
        EXPECT_EQ(save(), -1) << label;
        EXPECT_EQ(rows.size(), 4U);
        EXPECT_EQ(load(), -1) << label;
        imgregset_remove(&set, label);
    }
}

TEST_F(RegionRecords, ALoadWantsExactlyOneRowForEachLabel)
{
    // No pixel has label 4, and 3 has a row already; either way 70'000 loses its row. Saving again
    // restores the rows.
    for (const int32_t label : {4, 3}) {
        ASSERT_EQ(save(), 0);
        ASSERT_EQ(mrcrd_write(&rows, 0, {{"RegId", label}}), 0);
        EXPECT_EQ(load(), -1);
    }
    ASSERT_EQ(save(), 0);
    ASSERT_EQ(mrcrd_resize(&rows, 2), 0);
    EXPECT_EQ(load(), -1);

    // An empty set still saves its one image record, but no feature rows.
    imgregset_clear(&set);
    ASSERT_EQ(save(), 0);
    EXPECT_TRUE(segments.size() == 1 && rows.empty());
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(loaded.size(), 0U);
}

} // namespace
} // namespace vek::test
