/*
 * Runs the correlation aligner end to end: it learns a pattern from a reference picture, hands the
 * model on, and checks that the search returns the shift by which another picture was moved.
 * Pictures are cut from one synthetic scene at shifted corners, so the true offset is known.
 * Aligner and Model tie init and term to a scope and call through the operation tables; learning
 * is repeated while a step returns 1. Further tests cover refused input, scarce memory, the
 * embedded maximum operator, halving, model records and the dummy aligner.
 */
#include <vek/imglib/align/corr_align.h>
#include <vek/imglib/filters/box_mean.h>

#include "scenes.h"
#include <support/filters.h>
#include <support/heap.h>
#include <support/output.h>
#include <support/wire.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <type_traits>

namespace vek::test {
namespace {

// The aligner's fields keep their documented order, the maximum operator of the search last.
constexpr size_t aligner_fields[] = {
    VEK_OFFSETOF(corr_align, state),  VEK_OFFSETOF(corr_align, model),  VEK_OFFSETOF(corr_align, par),
    VEK_OFFSETOF(corr_align, imgpyr), VEK_OFFSETOF(corr_align, patpyr), VEK_OFFSETOF(corr_align, zoomop),
    VEK_OFFSETOF(corr_align, gripop), VEK_OFFSETOF(corr_align, clipop), VEK_OFFSETOF(corr_align, cpyop),
    VEK_OFFSETOF(corr_align, corrop), VEK_OFFSETOF(corr_align, hnd),    VEK_OFFSETOF(corr_align, maxlistop),
    VEK_OFFSETOF(corr_align, cands),  VEK_OFFSETOF(corr_align, maxop)};
// The search looks for a neighbouring pair whose first offset is not below the second. Finding
// none proves that the offsets rise strictly, so a moved field stops the build.
static_assert(std::ranges::adjacent_find(aligner_fields, std::greater_equal{}) == std::end(aligner_fields));
static_assert(std::is_same_v<decltype(corr_align::maxop), bwmaxcorrop>);

struct Model : corr_align_mdl {
    Model() { EXPECT_EQ(corr_align_mdl_init(this), 0); }
    ~Model() { corr_align_mdl_term(this); }
    bool defined() const { return ops(this).isDefined(this); }
};

// Keeps the aligner together with the two outputs of its search. The score starts at -1, which
// lets tests see that a failed search left it alone.
struct Aligner : corr_align {
    explicit Aligner(const img_align_par& parameters) { EXPECT_EQ(corr_align_init(this, &parameters), 0); }
    ~Aligner() { corr_align_term(this); }

    int step(const image& reference, dpnt range) { return ops(this).model_build(this, &reference, &range); }
    int find(const image& img) { return ops(this).offset_find(this, &img, &offset, &score); }
    // Both halves matter: learning that has ended must reset its state and also drop the
    // candidates it had left.
    bool idle() const { return state == AlignState::idle && cands.count == 0; }

    int learn(const image& reference, dpnt range)
    {
        // Starting at 1 forces at least one step. A step returns 1 while there is more to try; 0
        // or -1 ends the loop and becomes the result.
        int result = 1;
        while (result == 1)
            result = step(reference, range);
        return result;
    }

    dpnt offset{};
    double score = -1;
};

constexpr int view_side = 120;
constexpr int scene_margin = 20;

/// Blotches a few pixels across, with a finer grain on top.
Image textured_scene(Dice& dice)
{
    // The margin lies on both sides, so the scene is 160 pixels square and a full view of 120 can
    // move up to 20 pixels each way without leaving it.
    constexpr int side = view_side + 2 * scene_margin;
    Scoped<rgbrectop> blur;
    rgbrectop_config(&blur, 2, 2);
    const Image scene = filtered(filtered(dice.noise(imgspec_colour, side, side), &blur), &blur);
    for (int y = 0; y < side; ++y)
        for (int i = 0; i < 3 * side; ++i) {
            // The channel index runs along the whole row from x = 0, which reaches all three bytes
            // of each pixel.
            uint8_t& value = pixel(scene, 0, y, i);
            // Blurring flattens the noise, so the deviation from 128 is tripled: 150 becomes 194,
            // give or take 12. Clamping to 1..254 keeps out the extremes, because learning refuses
            // a pattern with saturated pixels.
            value = std::clamp(128 + 3 * (value - 128) + dice.between(-12, 12), 1, 254);
        }
    return scene;
}

Image crop(const image& scene, const lrect& area)
{
    Scoped<rgbcpyop> copy;
    Image view;
    image_filter(&scene, &area, &view, nullptr, &copy);
    return view;
}

/// The camera's picture of a scene that has moved by `shift`.
Image view_of(const image& scene, lpnt shift, lpnt size = {view_side, view_side})
{
    // The crop moves against the shift. With (3, -2) the corner is (17, 22), so what the unmoved
    // view shows at (30, 30) now appears at (33, 28), which is the offset the search has to
    // report.
    const lpnt corner{scene_margin - shift.x, scene_margin - shift.y};
    return crop(scene, {corner.x, corner.y, corner.x + size.x, corner.y + size.y});
}

void add_noise(const image& img, int amplitude, Dice& dice)
{
    const imgdscr* dscr = image_dscr(&img);
    // Whole rows are covered by their pitch, padding included. Values may reach 0 and 255 here,
    // unlike in the scene, so noise is added to searched pictures and not to the reference.
    for (uint8_t& value : std::span(dscr->pixels, dscr->height * dscr->pitch))
        value = std::clamp(value + dice.between(-amplitude, amplitude), 0, 255);
}

Image grid()
{
    // Bright squares of 3 by 3 pixels return every 8 pixels on both axes. With a range of 10 each
    // pattern therefore meets its own copy, and none is unique.
    return painted(imgspec_colour, 120, 120, [](int x, int y) { return x % 8 < 3 && y % 8 < 3 ? 200 : 40; });
}

/// Carries a model from one aligner to another as the bytes of a record.
void hand_over(Aligner& from, Aligner& to)
{
    // The record needs its columns from rcrd_redef and then a row before save can fill it. The
    // bytes go into a second record and a second model, so the receiving aligner depends on the
    // serialised form alone.
    Model model;
    Mrcrd stored;
    ASSERT_EQ(ops(&from).getModel(&from, &model), 0);
    ASSERT_EQ(ops(&model).rcrd_redef(&model, &stored), 0);
    ASSERT_EQ(mrcrd_resize(&stored, 1), 0);
    ASSERT_EQ(ops(&model).save(&model, &stored), 0);

    MemoryPort port(wire_bytes(static_cast<const mrcrd&>(stored)));
    Model reloaded;
    Mrcrd received;
    ASSERT_EQ(mrcrd_pull(&received, &port), 0);
    ASSERT_EQ(ops(&reloaded).load(&reloaded, &received), 0);
    ASSERT_EQ(ops(&to).setModel(&to, &reloaded), 0);
}

class Alignment : public testing::Test {
protected:
    // Counts are collected through a reference because the ASSERT macros return without a value
    // and so need a void function.
    struct Tally {
        int tried = 0;
        int hits = 0;
    };

    /// Learns a new scene and tries every shift in the range. A `cut` picture ends right behind the pattern.
    /// A `white` scene is white noise, which halving at another phase than the pattern's makes unlike it.
    void try_shifts(const img_align_par& par, dpnt range, bool cut, int noise, bool white, Tally& tally)
    {
        constexpr int side = view_side + 2 * scene_margin;
        const Image scene = white ? dice.noise(imgspec_colour, side, side) : textured_scene(dice);
        Aligner teacher(par);
        Aligner aligner(par);
        ASSERT_EQ(teacher.learn(view_of(scene, {0, 0}), range), 0);
        hand_over(teacher, aligner);

        const lpnt pos = aligner.model.Pos;
        // The cast cuts off fractions: a range of 6.5 is tried from -6 to 6. On an axis with range
        // 0 only the shift 0 is left.
        const lpnt reach{static_cast<int>(range.x), static_cast<int>(range.y)};
        for (int dy = -reach.y; dy <= reach.y; ++dy)
            for (int dx = -reach.x; dx <= reach.x; ++dx) {
                const lpnt whole{view_side, view_side};
                // The pattern reaches hw pixels to each side of its centre, and the crop size is
                // exclusive, hence the 1. With pos.x = 60, dx = -8 and hw = 12 the view is 65 wide
                // and the pattern fills columns 40 to 64, so the picture ends before the search
                // region does.
                const lpnt tight{pos.x + dx + par.hw + 1, pos.y + dy + par.hh + 1};
                const Image view = view_of(scene, {dx, dy}, cut ? tight : whole);
                if (noise)
                    add_noise(view, noise, dice);
                // A search that fails stops the test at once, while a wrong offset only lowers the
                // hit rate.
                ASSERT_EQ(aligner.find(view), 0);
                const bool hit = aligner.offset == dpnt(dx, dy);
                ++tally.tried;
                tally.hits += hit;
                // A hit in a clean picture must score exactly 1, since the pattern meets its own
                // pixels; noise relaxes that to more than 0.9. The score of a miss is not judged.
                EXPECT_TRUE(!hit || (noise ? aligner.score > 0.9 : aligner.score == 1)) << aligner.score;
            }
    }

    double hit_rate(dpnt range, bool cut, int noise, bool white = false)
    {
        Tally tally;
        // Twelve models are learnt, from three level counts and four pattern sizes. For a range of
        // (12, 9) each is tried at 25 * 19 = 475 shifts, so a rate of 0.995 allows 28 misses in
        // 5700 tries.
        for (const int levels : {0, 1, 2})
            for (const auto& [hw, hh] : {lpnt{12, 12}, lpnt{13, 15}, lpnt{14, 11}, lpnt{16, 17}})
                try_shifts({levels, hw, hh, 0, 0.8}, range, cut, noise, white, tally);
        std::printf("%d of %d shifts found\n", tally.hits, tally.tried);
        return static_cast<double>(tally.hits) / tally.tried;
    }

    static constexpr img_align_par usual{.levels = 1, .hw = 8, .hh = 8, .contrast = 0, .uniqueness = 0.8};
    // Aligners cannot be initialised without these products. As a fixture member they outlive the
    // aligners that a test body declares.
    ImageProducts products;
    Dice dice;
};

TEST_F(Alignment, AStoredModelFindsEveryShiftInItsRange)
{
    EXPECT_GE(hit_rate({12, 9}, false, 0), 0.995);
}

TEST_F(Alignment, TheRangeMayBeFractionalOrZeroOnOneAxis)
{
    EXPECT_GE(hit_rate({6.5, 7.25}, false, 0), 0.995);
    EXPECT_GE(hit_rate({0, 10}, false, 0), 0.995);
}

TEST_F(Alignment, TheImageMayEndInsideTheSearchRegion)
{
    EXPECT_GE(hit_rate({8, 8}, true, 0), 0.995);
    EXPECT_GE(hit_rate({8, 8}, true, 0, true), 0.995) << "white noise";
}

TEST_F(Alignment, MildNoiseDoesNoHarm)
{
    EXPECT_GE(hit_rate({6, 6}, false, 8), 0.99);
}

// A wall whose bricks repeat within twice the range, and cells so smooth that neighbouring positions round
// to the same 8-bit correlation: every third shift in the range, clean, noisy, brighter and both.
TEST_F(Alignment, RepeatingAndSmoothPicturesAreFoundExactly)
{
    constexpr int side = 512;
    constexpr int range = 32;
    constexpr img_align_par par{.levels = 2, .hw = 16, .hh = 16, .contrast = 0, .uniqueness = 0.8};
    const struct {
        double sigma;
        int brighter;
    } spoilt[] = {{0, 0}, {3, 0}, {0, 20}, {3, 20}};

    for (const auto& [what, scene] :
         {std::pair("bricks", brick_wall(side, 1)), std::pair("cells", cells(side, 2))}) {
        Aligner aligner(par);
        ASSERT_EQ(aligner.learn(crop(scene, {range, range, side - range, side - range}), {range, range}), 0);
        const lpnt pos = aligner.model.Pos;
        // Over its range the pattern covers at most 32 + 16 = 48 pixels from the position, and one
        // more is added. Only this square is spoilt, which is enough to disturb the search.
        constexpr int reach = range + par.hw + 1;
        const lrect searched{pos.x - reach, pos.y - reach, pos.x + reach + 1, pos.y + reach + 1};
        // One generator with a fixed seed serves all pictures of a scene, so their noise differs
        // but a run can be repeated.
        std::mt19937 grain(5);
        Tally tally;
        // Misses are split in two. A search that gives up only costs rate, at most 9 of the 1936
        // pictures per scene, but a confident wrong offset is not tolerated even once.
        int wrong = 0;
        for (const auto& [sigma, brighter] : spoilt)
            for (int dy = -range; dy <= range; dy += 3)
                for (int dx = -range; dx <= range; dx += 3) {
                    // The shifts run from -32 to 31 in steps of 3, so the left edge lies between 1
                    // and 64 and the crop of 448 pixels stays inside the scene.
                    const lrect area{range - dx, range - dy, side - range - dx, side - range - dy};
                    const Image view = crop(scene, area);
                    spoil(view, searched, sigma, brighter, grain);
                    const bool found = aligner.find(view) == 0;
                    ++tally.tried;
                    tally.hits += found && aligner.offset == dpnt(dx, dy);
                    wrong += found && aligner.offset != dpnt(dx, dy);
                }
        EXPECT_GE(tally.hits, 0.995 * tally.tried) << what;
        EXPECT_EQ(wrong, 0) << what;
    }
}

TEST_F(Alignment, AnOffsetCountsFromThePositionWhenTheRegionStartsOutsideTheImage)
{
    const Image scene = textured_scene(dice);
    Aligner aligner(usual);
    ASSERT_EQ(aligner.learn(view_of(scene, {0, 0}), {5, 5}), 0);
    // The range is written straight into the learnt model, since learning would refuse one this
    // large. The region now starts far outside the picture and must be cut to it, yet the offset
    // still has to count from the position and not from the cut corner.
    aligner.model.Range = {1e300, 1000};
    ASSERT_EQ(aligner.find(view_of(scene, {-4, 3})), 0);
    EXPECT_EQ(aligner.offset, dpnt(-4, 3));
}

TEST_F(Alignment, NothingIsLearntWithoutAUniqueTexturedUnsaturatedPattern)
{
    const Image textured = view_of(textured_scene(dice), {0, 0});
    const Image speckled = duplicate(textured);
    // A pattern of half size 8 is 17 pixels wide and so spans at least two multiples of 8 on each
    // axis. Wherever it is placed, it contains black pixels.
    for (int y = 0; y < view_side; y += 8)
        for (int x = 0; x < view_side; x += 8)
            std::fill_n(&pixel(speckled, x, y), 3, 0);

    // Cases that name no parameters get the usual ones and a range of 10. The period of 15 is
    // longer than that range but shorter than twice it: shifts of -8 and 7 are both allowed and
    // look the same.
    const struct {
        const char* what;
        Image reference;
        img_align_par par = usual;
        dpnt range{10, 10};
    } cases[] = {
        {"flat", painted(imgspec_colour, 90, 90, [](int, int) { return 99; })},
        {"periodic", grid()},
        {"repeating within twice the range",
         painted(imgspec_colour, 120, 120, [](int x, int y) { return x % 15 < 5 && y % 15 < 5 ? 200 : 40; })},
        {"saturated", speckled},
        {"grey", dice.noise(imgspec_grey, 90, 90)},
        {"without pixels", blank(0, 90, 90)},
        {"empty", {}},
        {"too faint", textured, {1, 8, 8, 1e9, 0.8}},
        {"nothing is unique enough", textured, {1, 8, 8, 0, 7}},
        {"negative size", textured, {1, -1, 8, 0, 0.8}},
        {"huge size", textured, {0, INT32_MAX, 8, 0, 0.8}},
        {"too many levels", textured, {INT32_MAX, 8, 8, 0, 0.8}},
        {"huge range", textured, usual, {1e300, 4}},
        {"negative range", textured, usual, {4, -4}},
        {"no range", textured, usual, {0, 0}},
        {"no number", textured, usual, {std::nan(""), 4}},
    };
    for (const auto& [what, reference, par, range] : cases) {
        Aligner aligner(par);
        EXPECT_EQ(aligner.learn(reference, range), -1) << what;
        // A refusal must leave no half-finished learning and no model behind, so the search that
        // follows fails too, even in a picture full of texture.
        EXPECT_TRUE(aligner.idle()) << what;
        EXPECT_EQ(aligner.find(textured), -1) << what;
        EXPECT_EQ(aligner.score, -1) << what;
    }
}

TEST_F(Alignment, NothingIsFoundInAFlatPicture)
{
    Aligner aligner(usual);
    ASSERT_EQ(aligner.learn(view_of(textured_scene(dice), {0, 0}), {10, 10}), 0);
    EXPECT_EQ(aligner.find(painted(imgspec_colour, view_side, view_side, [](int, int) { return 99; })), -1);
    EXPECT_EQ(aligner.find(blank(0, view_side, view_side)), -1) << "a size, but no pixels";
    EXPECT_EQ(aligner.find(Image()), -1);
    EXPECT_EQ(aligner.score, -1);
}

TEST_F(Alignment, APatternStaysInsideTheImageOverItsWholeRange)
{
    // The best texture lies along one edge, where the coarse pattern and range fit but the full ones do not.
    constexpr int side = 61;
    constexpr int half = 11;
    constexpr int range = 3;
    // Centres may run from 14 to 46, as the right and bottom bounds are exclusive. At 14 the
    // pattern moved by -3 starts at pixel 0, and at 46 moved by 3 it ends at pixel 60, the last
    // one.
    constexpr lrect allowed{half + range, half + range, side - half - range, side - half - range};
    for (const lrect edge : {lrect{0, 0, 4, side}, lrect{0, 0, side, 4}, lrect{side - 4, 0, side, side},
                             lrect{0, side - 4, side, side}}) {
        const Image reference = painted(imgspec_colour, side, side, [&](int x, int y) {
            const lrect cell{x, y, x + 1, y + 1};
            // Full contrast is limited to a strip 4 pixels wide and the rest stays within 90 to
            // 110. This draws the choice of pattern towards the edge, where only the bounds check
            // can hold it back.
            return lrect_subrect(&edge, &cell) ? dice.between(1, 254) : dice.between(90, 110);
        });
        Aligner aligner({.levels = 2, .hw = half, .hh = half, .contrast = 0, .uniqueness = 0.9});
        ASSERT_EQ(aligner.learn(reference, {range, range}), 0);
        const auto [x, y] = aligner.model.Pos;
        const lrect centre{x, y, x + 1, y + 1};
        EXPECT_TRUE(lrect_subrect(&allowed, &centre)) << x << ", " << y;
    }
}

TEST_F(Alignment, LearningGoesInStepsOfFiveAndEndsWhenDisturbed)
{
    // No pattern in the grid is unique, so learning cannot succeed early and there are candidates
    // left for several steps.
    const Image reference = grid();
    const Image other = duplicate(reference);
    Aligner aligner(usual);
    ASSERT_EQ(aligner.step(reference, {10, 10}), 1);
    const uint32_t left = aligner.cands.count;
    // Another image with equal pixels continues the run, so the reference is recognised by its
    // contents and not by its address.
    ASSERT_EQ(aligner.step(other, {10, 10}), 1);
    EXPECT_EQ(aligner.cands.count, left - 5);

    // One changed byte makes it a different reference. The step fails and clears the run, and the
    // next step starts again from the beginning.
    ++pixel(other, 0, 0);
    EXPECT_EQ(aligner.step(other, {10, 10}), -1);
    EXPECT_TRUE(aligner.idle());

    ASSERT_EQ(aligner.step(reference, {10, 10}), 1);
    // A search between two steps also ends the run, whatever the search itself returns.
    aligner.find(reference);
    EXPECT_EQ(aligner.step(reference, {10, 10}), -1);

    ASSERT_EQ(aligner.step(reference, {10, 10}), 1);
    EXPECT_EQ(ops(&aligner).abort(&aligner), 0);
    EXPECT_TRUE(aligner.idle());
}

TEST_F(Alignment, AnAbsurdModelFailsTheSearch)
{
    const Image img = dice.noise(imgspec_colour, 60, 60);
    // setModel accepts all of these, so the search has to catch them. In the case with position
    // (1, 30) the pattern is 9 pixels wide: even moved right by 1 it would start at 1 + 1 - 4 =
    // -2, so no shift in the range fits. The extreme positions would overflow if the range were
    // added in 32 bits.
    const struct {
        dpnt range;
        lpnt pos;
        imgspec kind = imgspec_colour;
    } cases[] = {{{INFINITY, 5}, {30, 30}},       {{5, std::nan("")}, {30, 30}}, {{-3, 5}, {30, 30}},
                 {{5, 5}, {INT32_MAX, 30}},       {{5, 5}, {30, INT32_MIN}},     {{1, 1}, {1, 30}},
                 {{5, 5}, {30, 30}, imgspec_grey}};
    for (const auto& [range, pos, kind] : cases) {
        Model model;
        model.Range = range;
        model.Pos = pos;
        const Image pattern = dice.noise(kind, 9, 9);
        image_copy(&model.Pattern, &pattern);
        Aligner aligner(usual);
        EXPECT_EQ(ops(&aligner).setModel(&aligner, &model), 0);
        EXPECT_EQ(aligner.find(img), -1) << range.x << " at " << pos.x;
    }
}

TEST_F(Alignment, RunningOutOfMemoryIsAlwaysReported)
{
    const Image scene = textured_scene(dice);
    const Image reference = view_of(scene, {0, 0});
    const Image moved = view_of(scene, {3, -2});
    int result = -1;
    // Each round permits one more allocation, so the failure moves on through learning, handing
    // over and searching until a round succeeds. The bound of 1000 keeps a lasting failure from
    // looping forever, and the last check then reports it.
    for (size_t allowed = 0; result < 0 && allowed < 1000; ++allowed) {
        Aligner teacher(usual);
        Aligner aligner(usual);
        // Declared after both aligners, so that their init is done before the limit starts.
        const HeapWatch heap(allowed);
        result = teacher.learn(reference, {5, 5});
        result = result < 0 ? result : ops(&aligner).setModel(&aligner, &teacher.model);
        result = result < 0 ? result : aligner.find(moved);
        ASSERT_TRUE(teacher.idle());
        // Checked both ways: a refused allocation must surface as an error, and an error must come
        // from a refused allocation.
        ASSERT_EQ(result < 0, heap.refused());
        ASSERT_TRUE(result < 0 || aligner.offset == dpnt(3, -2));
    }
    EXPECT_EQ(result, 0);
}

/// Stands in for the table of an aligner's maximum operator: counts its runs, and fails them when told to.
struct MaximumWatch {
    static int run(img1op* op, const imgdscr* img, const lrect* roi)
    {
        // Counted before the forced failure, so failing runs are included. The members are static
        // and keep their values between rounds, which is why the test resets them.
        ++runs;
        return failing ? -1 : vspec_bwmaxcorrop.exec(op, img, roi);
    }

    static inline int runs = 0;
    static inline bool failing = false;
    // The class entry stays that of the real operator; only the function that runs it is replaced.
    static constexpr bwmaxcorrop::Ops table{{&class_bwmaxcorrop}, run};
};

TEST_F(Alignment, TheSearchTakesEachBestMatchFromItsMaximumOperator)
{
    const Image scene = textured_scene(dice);
    const Image moved = view_of(scene, {3, -2});
    // The first starts at level 0; the second at level 2, and follows its peaks down.
    for (const auto& [levels, range] : {std::pair{0, 5.0}, std::pair{2, 12.0}}) {
        SCOPED_TRACE(levels);
        const img_align_par par{levels, 8, 8, 0, 0.8};
        Aligner teacher(par);
        ASSERT_EQ(teacher.learn(view_of(scene, {0, 0}), {range, range}), 0);
        Aligner aligner(par);
        ASSERT_EQ(ops(&aligner).setModel(&aligner, &teacher.model), 0);

        // Swapped on the searching aligner alone, after the model is set. A search that called the
        // operator's function directly would leave the count at 0.
        aligner.maxop.vspec = &MaximumWatch::table;
        MaximumWatch::runs = 0;
        MaximumWatch::failing = false;
        ASSERT_EQ(aligner.find(moved), 0);
        EXPECT_EQ(aligner.offset, dpnt(3, -2));
        EXPECT_GT(MaximumWatch::runs, 0);

        MaximumWatch::failing = true;
        // Cleared because the successful search filled them. Finding the same values afterwards
        // shows that a failed search writes neither output.
        aligner.offset = {};
        aligner.score = -1;
        EXPECT_EQ(aligner.find(moved), -1);
        EXPECT_EQ(std::pair(aligner.offset, aligner.score), std::pair(dpnt{}, -1.0));
    }
}

TEST_F(Alignment, HoldsItsMaximumOperatorFromInitToTermAndNotAfterAFailedInit)
{
    const int32_t before = inicnt_bwmaxcorrop;
    int result = -1;
    for (size_t allowed = 0; result < 0 && allowed < 100; ++allowed) {
        // The plain struct is used because Aligner would call term in its destructor, even after a
        // failed init. The operator count must be one higher after success and unchanged after
        // failure, which shows that a failed init undoes its own work.
        corr_align aligner;
        result = with_scarce_heap(allowed, [&] { return corr_align_init(&aligner, &usual); });
        ASSERT_EQ(inicnt_bwmaxcorrop, before + (result == 0)) << allowed;
        if (result < 0)
            continue;
        EXPECT_EQ(class_of(&aligner.maxop), &class_bwmaxcorrop);
        EXPECT_EQ(std::tuple(aligner.maxop.value, aligner.maxop.x, aligner.maxop.y), std::tuple(0, 0, 0));
        corr_align_term(&aligner);
        EXPECT_EQ(inicnt_bwmaxcorrop, before);
    }
    EXPECT_EQ(result, 0);
}

TEST(Halving, AveragesThePixelsThatExistAtAnOddEdge)
{
    const Image src = painted(imgspec_colour, 3, 3, [](int x, int y) { return 10 * x + 60 * y; });
    Image dst = blank(imgspec_colour, 2, 2);
    Scoped<rgbhalveop> op;
    ASSERT_EQ(image_filter(&src, nullptr, &dst, nullptr, &op), 0);
    // The source rows are 0 10 20, 60 70 80 and 120 130 140. The first mean is (0 + 10 + 60 + 70)
    // / 4 = 35, but at the right edge only 20 and 80 exist, giving 50, and the corner is 140
    // alone. Dividing by 4 throughout would darken the edges.
    const int means[2][2] = {{35, 50}, {125, 140}};
    EXPECT_TRUE(same_image(dst, painted(imgspec_colour, 2, 2, [&](int x, int y) { return means[y][x]; })));
}

TEST(Aligners, NeedTheImageProducts)
{
    // The registry is started without the image products that the fixture above supplies. Init
    // must name the product it lacks and give back any operator it had already set up.
    prodreg_init();
    corr_align aligner;
    const img_align_par par{};
    const int32_t operators = inicnt_bwmaxcorrop;
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(corr_align_init(&aligner, &par), -1); }),
              "prodreg_find(): unknown 'bwvalpos'\n");
    EXPECT_EQ(inicnt_bwmaxcorrop, operators);
    prodreg_term();
}

TEST(Models, AreDefinedByARangeAPositionAndAPattern)
{
    Model model;
    EXPECT_EQ(model.Pos, lpnt(-1, -1));
    model.Range = {0, 5};
    // A single -1 is still a position and a range may be 0 on one axis. The model is undefined
    // only when both coordinates are -1, both ranges are 0 or the pattern is missing.
    model.Pos = {-1, 7};
    EXPECT_FALSE(model.defined());
    image_redef(&model.Pattern, imgspec_colour, 3, 3);
    EXPECT_TRUE(model.defined());
    model.Pos = {-1, -1};
    EXPECT_FALSE(model.defined());
    model.Pos = {10, 10};
    model.Range = {0, 0};
    EXPECT_FALSE(model.defined());
}

TEST(Models, NeedARecordOfTheirOwnType)
{
    Model model;
    Mrcrd table;
    EXPECT_EQ(with_scarce_heap(0, [&] { return ops(&model).rcrd_redef(&model, &table); }), -1);
    ASSERT_EQ(ops(&model).rcrd_redef(&model, &table), 0);
    // The columns are defined but there is no row yet, so neither saving nor loading has anything
    // to work on.
    EXPECT_EQ(ops(&model).save(&model, &table), -1);
    EXPECT_EQ(ops(&model).load(&model, &table), -1);

    ASSERT_EQ(mrcrd_resize(&table, 1), 0);
    model.Pos = {4, 5};
    ASSERT_EQ(ops(&model).save(&model, &table), 0);
    lpnt stored{};
    EXPECT_EQ(mrcrd_read(&table, 0, {{"Pos", &stored}}), 0);
    EXPECT_EQ(stored, lpnt(4, 5));
}

TEST(Aligners, TheDummyAnswersOneCallInTen)
{
    const img_align_par par{};
    dummy_align dummy;
    ASSERT_EQ(dummy_align_init(&dummy, &par), 0);
    const img_align_ops& call = ops(&dummy);
    // Calls 0, 10 and 20 answer 1 and the rest -1. Null arguments are enough, because the dummy's
    // answer follows from the count.
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(call.model_build(&dummy, nullptr, nullptr), i % 10 == 0 ? 1 : -1);

    call.abort(&dummy);
    EXPECT_EQ(call.offset_find(&dummy, nullptr, nullptr, nullptr), -1) << "it has no model";
    Model model;
    model.Range = {1, 1};
    model.Pos = {1, 1};
    image_redef(&model.Pattern, imgspec_colour, 3, 3);
    call.setModel(&dummy, &model);
    // Counting starts at 1 because the refused call without a model was number 0.
    for (int i = 1; i < 21; ++i)
        EXPECT_EQ(call.offset_find(&dummy, nullptr, nullptr, nullptr), i % 10 == 0 ? 1 : -1);
    dummy_align_term(&dummy);
}

} // namespace
} // namespace vek::test
