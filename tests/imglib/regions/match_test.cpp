/*
 * Pairs the regions of a set taken before with those of a set taken after, and checks the choice
 * of partners, the score and what is left over as removed or added. One test draws parts and finds
 * them again in the picture; the others make regions directly. Matches refer to regions that
 * belong to the sets, so several checks destroy a region first and then look at what its match
 * reports.
 */
#include <vek/imglib/regions/measure.h>
#include <vek/imglib/regions/paint.h>
#include <vek/imglib/regions/scan.h>
#include <vek/imglib/segment/connect.h>

#include <support/heap.h>
#include <support/regions.h>

namespace vek::test {
namespace {

using Pairs = std::vector<std::pair<const imgregion*, const imgregion*>>;

Pairs pairs_of(const imgregmatchset* matches)
{
    // Both pointers start as null, so a partner that no longer exists appears as nullptr in the
    // pair.
    Pairs pairs;
    for (const imgregmatch* match : imgregmatchset_matches(matches)) {
        imgregion* reference = nullptr;
        imgregion* compared = nullptr;
        imgregmatch_getRefRegion(match, &reference);
        imgregmatch_getCmpRegion(match, &compared);
        pairs.emplace_back(reference, compared);
    }
    return pairs;
}

Contents listed(int (*get)(const imgregmatchset*, imgregset*), const imgregmatchset* matches)
{
    // The stray region must be gone afterwards, which shows that the getter replaces the set's
    // contents and does not add to them.
    RegionSet set;
    add_region(&set, 1, {{-9, 0, 0}});
    EXPECT_EQ(get(matches, &set), 0);
    return contents_of(&set);
}

/// Draws the parts, and finds them again in the picture.
void photograph(const imgregset* parts, imgregset* found)
{
    const Image table = blank(imgspec_colour, 200, 100);
    Image picture;
    Image labels;
    Scoped<rgbregdrawop> painter;
    Scoped<rgbconnect4op> labeller;
    Scoped<rgbregionop> scanner;
    Scoped<regcolorop> colours;
    rgbregdrawop_config(&painter, parts, regdraw_plain);
    rgbconnect4op_config(&labeller, false, true);
    rgbregionop_config(&scanner, found);
    colours.set = found;
    // The order matters: the labels come from the picture, the regions from the labels. The
    // colours are read last, from the picture again, because they are stored in the regions that
    // the scanner has just found.
    ASSERT_EQ(image_filter(&table, nullptr, &picture, nullptr, &painter), 0);
    ASSERT_EQ(image_filter(&picture, nullptr, &labels, nullptr, &labeller), 0);
    ASSERT_EQ(image_analyze(&labels, nullptr, &scanner), 0);
    ASSERT_EQ(image_analyze(&picture, nullptr, &colours), 0);
}

class Matching : public testing::Test {
    ImageProducts products_;

protected:
    int build(imgregmatchset* into, double min_score)
    {
        // The tolerances are a distance of 10, a colour difference of 20 and an area ratio of 2,
        // so a test varies only the least score.
        return imgregmatchset_build(into, &before, &after, min_score, 10, 20, 2);
    }

    // Members are destroyed in reverse order, so the matches go before the sets whose regions they
    // refer to.
    RegionSet before;
    RegionSet after;
    MatchSet matches;
};

TEST_F(Matching, ReportsWhichPartsMovedWentAndCame)
{
    constexpr rgb24 red{0, 0, 200};
    constexpr rgb24 blue{200, 0, 0};
    RegionSet parts;
    imgregion* moved[] = {add_region(&parts, 1, box(10, 10, 12, 8), red),
                          add_region(&parts, 2, box(60, 12, 5, 30), blue)};
    add_region(&parts, 3, box(100, 60, 9, 9), red);
    add_region(&parts, 4, box(150, 20, 10, 10), red);
    photograph(&parts, &before);

    // The shift is about 6.7 long. Against the distance tolerance of 10 this leaves a score near
    // 0.33, above the 0.1 asked for.
    const dpnt offset{3, -6};
    for (imgregion* part : moved)
        imgregion_shift(part, &offset);
    imgregset_remove(&parts, 4);
    // This part lies one column from where part 4 was and has its size. Only the colour keeps the
    // two from being matched, so one counts as removed and the other as added.
    add_region(&parts, 5, box(151, 20, 10, 10), blue);
    photograph(&parts, &after);

    ASSERT_EQ(build(&matches, 0.1), 0);
    std::vector<std::pair<Runs, Runs>> found;
    for (const auto& [reference, compared] : pairs_of(&matches))
        found.emplace_back(runs_of(reference), runs_of(compared));
    EXPECT_EQ(found, (decltype(found){{box(10, 10, 12, 8), box(13, 4, 12, 8)},
                                      {box(60, 12, 5, 30), box(63, 6, 5, 30)},
                                      {box(100, 60, 9, 9), box(100, 60, 9, 9)}}));
    EXPECT_EQ(listed(imgregmatchset_get_removed, &matches), (Contents{{1, box(150, 20, 10, 10)}}));
    EXPECT_EQ(listed(imgregmatchset_get_added, &matches), (Contents{{1, box(151, 20, 10, 10)}}));
    dpnt shift;
    ASSERT_EQ(imgregmatchset_feature_mean_shift(&matches, &shift), 0);
    // Each pair counts the same, whatever its area: two moved by (3, -6) and one by nothing give
    // (6 / 3, -12 / 3).
    EXPECT_EQ(shift, (dpnt{2, -4}));
}

TEST_F(Matching, TheScoreIsTheProductOfThreeThatFallToTheirTolerances)
{
    // Each factor falls in a straight line. Distance 5 of 10 gives 0.5, and colour 5 of 20 gives
    // 0.75. For the area the ratio of larger to smaller counts: 6 to 4 is 1.5, halfway from 1 to a
    // tolerance of 2, so 0.5. The case with all three gives 0.5 * 0.75 * 0.5 = 0.1875. A tolerance
    // of 0, or of 1 for the area, accepts only equality.
    const struct {
        Runs compared;
        uint8_t green;
        MatchTolerances tolerances;
        double score;
    } cases[] = {
        {box(0, 0, 6, 1), 0, {0, 0, 1}, 1},        {box(3, 4, 6, 1), 0, {10, 0, 1}, 0.5},
        {box(3, 4, 6, 1), 0, {4, 0, 1}, 0},        {box(1, 0, 6, 1), 0, {0, 20, 2}, 0},
        {box(0, 0, 6, 1), 5, {0, 20, 1}, 0.75},    {box(0, 0, 6, 1), 1, {10, 0, 2}, 0},
        {box(1, 0, 4, 1), 0, {0, 0, 2}, 0.5},      {box(-3, 0, 12, 1), 0, {0, 0, 5}, 0.75},
        {box(1, 0, 4, 1), 0, {10, 20, 1}, 0},      {{}, 0, {10, 20, 2}, 0},
        {box(4, 4, 4, 1), 5, {10, 20, 2}, 0.1875}, {box(30, 0, 6, 1), 90, {10, 20, 2}, 0},
    };
    Region reference(box(0, 0, 6, 1));
    Match match;
    for (const auto& [runs, green, tolerances, score] : cases) {
        const auto score_now = [&, limits = tolerances] {
            return imgregmatch_getMatch(&match, limits.distance, limits.colour, limits.area);
        };
        // The compared region of the round before was destroyed at the end of its loop body, and
        // in the first round nothing is linked yet.
        EXPECT_EQ(score_now(), 0) << "its last partner has gone";
        Region compared(runs);
        compared.color.green = green;
        ASSERT_EQ(imgregmatch_link(&match, &reference, &compared), 0);
        EXPECT_EQ(score_now(), score) << testing::PrintToString(runs);
    }
    double distance;
    // The last compared region is gone too. A distance has no value that could stand for this, so
    // the call fails where the score is just 0.
    EXPECT_EQ(imgregmatch_feature_center_dist(&match, &distance), -1);
}

TEST_F(Matching, EachReferenceChoosesItsFirstBestAndOtherSetsDoNotInterfere)
{
    // Regions 8 and 9 both lie 4 away from `near` and score 0.6, so the first of them wins. `far`
    // is 8 away from region 8, which gives 0.2, and out of reach of the others.
    const imgregion* near = add_region(&before, 1, box(10, 0, 2, 2));
    const imgregion* far = add_region(&before, 2, box(14, 8, 2, 2));
    add_region(&after, 7, box(90, 0, 2, 2));
    const imgregion* right = add_region(&after, 8, box(14, 0, 2, 2));
    add_region(&after, 9, box(6, 0, 2, 2));

    MatchSet strict;
    ASSERT_EQ(build(&matches, 0), 0);
    ASSERT_EQ(build(&strict, 0.6), 0);
    // One compared region may serve several references: `right` is the partner of both.
    EXPECT_EQ(pairs_of(&matches), (Pairs{{near, right}, {far, right}}));
    // The listed regions are numbered from 1 again, not with their old numbers 7 and 9.
    EXPECT_EQ(listed(imgregmatchset_get_added, &matches),
              (Contents{{1, box(90, 0, 2, 2)}, {2, box(6, 0, 2, 2)}}));
    // The least score is itself still accepted, so 0.6 stays and 0.2 goes.
    EXPECT_EQ(pairs_of(&strict), (Pairs{{near, right}}));
    EXPECT_EQ(listed(imgregmatchset_get_removed, &strict), (Contents{{1, runs_of(far)}}));

    // Copying a set onto itself must not empty it.
    ASSERT_EQ(imgregmatchset_copy(&matches, &matches), 0);
    ASSERT_EQ(imgregmatchset_copy(&strict, &matches), 0);
    EXPECT_EQ(pairs_of(&strict), (Pairs{{near, right}, {far, right}}));
    // The copy carries the pairs but not the regions left over, although `matches` has two added
    // ones.
    EXPECT_EQ(strict.added.count + strict.removed.count, 0U);

    // A match keeps the features that it had when it was built, and outlives its regions.
    imgregion* moving;
    imgregset_find(&after, 8, &moving);
    const dpnt offset{1, 1};
    imgregion_shift(moving, &offset);
    auto* first = static_cast<imgregmatch*>(objctreg_first_n(&strict.matches));
    ASSERT_EQ(imgregmatch_copy(first, first), 0);
    // The distance is still 4, as when the match was built, and 1 - 4 / 8 is 0.5. The shifted
    // region would be about 5.1 away.
    EXPECT_EQ(imgregmatch_getMatch(first, 8, 0, 1), 0.5);
    imgregset_clear(&after);
    // Clearing the set empties one side of each match but removes no match.
    EXPECT_EQ(pairs_of(&matches), (Pairs{{near, nullptr}, {far, nullptr}}));
    EXPECT_EQ(listed(imgregmatchset_get_added, &matches), Contents{});
    dpnt shift;
    ASSERT_EQ(imgregmatchset_feature_mean_shift(&matches, &shift), 0);
    // With no complete pair left the mean is zero and the call succeeds.
    EXPECT_EQ(shift, dpnt{});
}

TEST_F(Matching, WantOfMemoryIsReported)
{
    imgregion* reference = add_region(&before, 1, box(0, 0, 2, 2));
    imgregion* compared = add_region(&after, 1, box(0, 0, 2, 2));
    add_region(&after, 2, box(50, 0, 2, 2));
    Match linked;
    Match other;
    ASSERT_EQ(imgregmatch_link(&linked, reference, compared), 0);
    EXPECT_EQ(with_scarce_heap(2, [&] { return imgregmatch_link(&other, reference, compared); }), -1);
    EXPECT_EQ(with_scarce_heap(0, [&] { return imgregmatch_copy(&other, &linked); }), -1);
    // Only `linked` is counted, so the link that failed halfway has left nothing behind in the
    // reference region.
    EXPECT_EQ(reference->as_reference.count, 1U);

    size_t allowed = 0;
    // The limit rises until a build succeeds, so each shortage on the way is met once. All
    // attempts use the same set, which must stay fit for another build after a failure.
    while (with_scarce_heap(allowed, [&] { return build(&matches, 0.5); }) < 0)
        ++allowed;
    EXPECT_GT(allowed, 0U);
    // Exactly one pair and one added region show that nothing from the failed attempts has piled
    // up.
    EXPECT_EQ(pairs_of(&matches), (Pairs{{reference, compared}}));
    EXPECT_EQ(matches.added.count, 1U);
}

} // namespace
} // namespace vek::test
