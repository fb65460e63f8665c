/*
 * Checks filters that compute a pixel from one source pixel, operators that combine several
 * images, and a conversion spread over kernel events. For the filters, expect_rule applies a rule
 * to the part that the source and destination areas share, and the output must equal it while
 * pixels outside keep their noise. Rotations and combinations build their expected images in a
 * like way. The event tests begin with a conversion already under way and then let the kernel run.
 */
#include <vek/imglib/pixels/combine.h>
#include <vek/imglib/pixels/convert.h>
#include <vek/imglib/pixels/depth.h>
#include <vek/imglib/pixels/tone.h>

#include "trials.h"
#include <support/kernel.h>

#include <cmath>

namespace vek::test {
namespace {

/// One channel of the result, from the source pixel.
using Rule = std::function<int(const uint8_t* in, int channel)>;

// Works out the expected image first, since running op changes dst. Results of rule are clamped
// here, so a rule may return values outside 0 to 255.
void expect_rule(Dice& dice, img2op* op, imgspec in, const Rule& rule)
{
    SCOPED_TRACE(class_of(op)->name);
    const Area src(dice, in);
    Area dst(dice, op->outspec);
    const Area expected = dst.detached();
    src.each([&](int i, int k) {
        // A fourth byte is given no rule, so expected keeps there what dst held.
        for (int channel = 0; dst.has(i, k) && channel < std::min<int>(op->outspec, 3); ++channel)
            expected.at(i, k)[channel] = std::clamp(rule(src.at(i, k), channel), 0, 255);
    });

    // No operator tried here takes this kind. The refused run comes first, so any change it made
    // outside the area would show in the comparison below.
    EXPECT_EQ(filter(Area(dice, imgspec_double, 2, 2), dst, op), -1);
    ASSERT_EQ(filter(src, dst, op), 0);
    EXPECT_TRUE(same_image(dst.img, expected.img));
}

template <class Op>
void expect_rule(Dice& dice, imgspec in, const Rule& rule)
{
    Scoped<Op> op;
    expect_rule(dice, &op, in, rule);
}

int same_channel(const uint8_t* in, int channel)
{
    return in[channel];
}

TEST(PointFilters, ConversionsFollowTheirDefinitions)
{
    many_trials([](Dice& dice) {
        expect_rule<bwcpyop>(dice, imgspec_grey, same_channel);
        expect_rule<rgbcpyop>(dice, imgspec_colour, same_channel);
        expect_rule<rgb24to32>(dice, imgspec_colour, same_channel);
        expect_rule<rgb32to24>(dice, imgspec_word, same_channel);
        expect_rule<bwtorgbop>(dice, imgspec_grey, [](auto in, int) { return in[0]; });
        expect_rule<bluefilt>(dice, imgspec_colour, [](auto in, int) { return in[0]; });
        expect_rule<greenfilt>(dice, imgspec_colour, [](auto in, int) { return in[1]; });
        expect_rule<redfilt>(dice, imgspec_colour, [](auto in, int) { return in[2]; });
        expect_rule<rgbtobwop>(dice, imgspec_colour,
                               [](auto in, int) { return (11 * in[0] + 59 * in[1] + 30 * in[2]) / 100; });

        Scoped<rgbdistop> distance;
        // Blue, green, red. A pixel of 30, 100, 250 differs by 20, 30 and 50, and the largest, 50,
        // is the distance.
        distance.refcolor = {10, 130, 200};
        expect_rule(dice, &distance, imgspec_colour, [](auto in, int) {
            return std::max({std::abs(in[0] - 10), std::abs(in[1] - 130), std::abs(in[2] - 200)});
        });
    });
}

TEST(PointFilters, GreyTonesFollowTheirDefinitions)
{
    many_trials([](Dice& dice) {
        Scoped<bwaddpop> add;
        add.offset = dice.between(-300, 300);
        expect_rule(dice, &add, imgspec_grey, [&](auto in, int) { return *in + add.offset; });

        Scoped<bwmultpop> multiply;
        // Before a factor is set the operator must copy, as if multiplying by 1.
        expect_rule(dice, &multiply, imgspec_grey, same_channel);
        // The product is rounded down here, while rgbmultop rounds to the nearest: 3 * 0.5 gives 1
        // here and 2 there.
        multiply.factor = dice.between(-5, 40) / 10.0;
        expect_rule(dice, &multiply, imgspec_grey,
                    [&](auto in, int) { return std::floor(*in * multiply.factor); });

        Scoped<imgbinop> binarise;
        binarise.threshold = dice.between(-30, 290);
        // low is the larger value, so the names stand for the side of the threshold, not for
        // brightness.
        binarise.low = 200;
        binarise.high = 7;
        // Stale counts, which the run has to replace, not add to.
        binarise.lowcount = binarise.highcount = 99;
        uint32_t lows = 0, highs = 0;
        expect_rule(dice, &binarise, imgspec_grey, [&](auto in, int) {
            // Runs once for each pixel that both areas share, so the tallies count the pixels
            // written, not the whole source area.
            ++(*in >= binarise.threshold ? highs : lows);
            return *in >= binarise.threshold ? 7 : 200;
        });
        EXPECT_EQ(std::pair(binarise.lowcount, binarise.highcount), std::pair(lows, highs));
    });
}

TEST(PointFilters, ColourTablesFollowTheirDefinitions)
{
    many_trials([](Dice& dice) {
        const double factor = dice.between(-5, 40) / 10.0;
        Scoped<rgbmultop> multiply;
        rgbmultop_config(&multiply, factor);
        expect_rule(dice, &multiply, imgspec_colour,
                    [&](auto in, int c) { return std::floor(factor * in[c] + 0.5); });

        Scoped<rgbgammaop> gamma;
        rgbgammaop_config(&gamma, 2);
        // A gamma of 0 has no effect: the expected values are still those of gamma 2, 255 * sqrt(v
        // / 255) = sqrt(255 * v). For v = 64 that is 127.75, rounded to 128.
        rgbgammaop_config(&gamma, 0);
        expect_rule(dice, &gamma, imgspec_colour,
                    [](auto in, int c) { return std::lround(std::sqrt(255.0 * in[c])); });

        const Image tables = dice.noise(imgspec_grey, 256, 3);
        Scoped<rgblutop> lut;
        // The tables are passed as red, green, blue, while the rows follow the channel order blue,
        // green, red.
        rgblutop_config(&lut, &pixel(tables, 0, 2), &pixel(tables, 0, 1), &pixel(tables, 0, 0));
        expect_rule(dice, &lut, imgspec_colour, [&](auto in, int c) { return pixel(tables, in[c], c); });
    });
}

TEST(PointFilters, ThresholdCountsLinesOfAnyLength)
{
    Scoped<imgbinop> op;
    // 70,000 pixels in a line are more than 16 bits can count; such a counter would wrap to 4,464.
    const Image src = white(imgspec_grey, 70'000, 2);
    Image dst;
    ASSERT_EQ(image_filter(&src, nullptr, &dst, nullptr, &op), 0);
    EXPECT_EQ(op.highcount, 140'000U);
}

template <class Op>
void expect_rotation(Dice& dice, imgspec spec)
{
    Scoped<Op> op;
    // Narrow lines too, whose ends are most of them.
    const int width = dice.between(0, 1) ? dice.between(1, 24) : dice.between(1, 2500);
    const Area src(dice, spec, width, 4);
    Area dst(dice, spec, width, 4);
    // The shared places in order. The first is paired with the last, so with three columns and two
    // rows shared, pixel 0, 0 lands on 2, 1.
    std::vector<lpnt> places;
    src.each([&](int i, int k) {
        if (dst.has(i, k))
            places.push_back({i, k});
    });
    const Area expected = dst.detached();
    auto opposite = places.rbegin();
    for (const auto [i, k] : places) {
        std::copy_n(src.at(i, k), spec, expected.at(opposite->x, opposite->y));
        ++opposite;
    }
    ASSERT_EQ(filter(src, dst, &op), 0);
    EXPECT_TRUE(same_image(dst.img, expected.img));
}

TEST(PointFilters, RotationReversesTheOrderOfTheAreasPixels)
{
    many_trials([](Dice& dice) {
        expect_rotation<bwrotop>(dice, imgspec_grey);
        expect_rotation<rgbrotop>(dice, imgspec_colour);
    });
}

/// An operand whose rectangle has that size and lies up to `reach` outside its image.
Area operand_of_size(Dice& dice, imgspec spec, int width, int height, int reach)
{
    // Two spare columns and rows: with reach 0, left runs from 0 to 2 and the rectangle stays
    // inside; with reach 2 it can stick out by 2 on either side.
    Area area(dice, spec, width + 2, height + 2);
    const int left = dice.between(-reach, 2 + reach);
    const int top = dice.between(-reach, 2 + reach);
    area.rect = {left, top, left + width, top + height};
    return area;
}

template <class Op>
void expect_combination(Dice& dice, int (*rule)(int a, int b))
{
    Scoped<Op> op;
    const Area src(dice, op.outspec);
    const Area a = operand_of_size(dice, op.outspec, src.width(), src.height(), 2);
    const Area b = operand_of_size(dice, op.outspec, src.width(), src.height(), 2);
    // Sets the first channel of about half the pixels to 0, since noise rarely holds zeros and
    // bwexorop depends on them.
    for (const Area* operand : {&a, &b})
        operand->each([&](int i, int k) { *operand->at(i, k) *= dice.between(0, 1); });
    Area dst(dice, op.outspec);
    const Area expected = dst.detached();
    src.each([&](int i, int k) {
        for (int c = 0; a.has(i, k) && b.has(i, k) && dst.has(i, k) && c < op.outspec; ++c)
            expected.at(i, k)[c] = std::clamp(rule(a.at(i, k)[c], b.at(i, k)[c]), 0, 255);
    });

    const imagearea operands[] = {{&a.img, &a.rect}, {&b.img, &b.rect}};
    ASSERT_EQ(image_mfilter(&dst.img, &dst.rect, &src.img, &src.rect, operands, 2, &op), 0);
    EXPECT_TRUE(same_image(dst.img, expected.img)) << class_of(&op)->name;
}

TEST(Combinations, WorkOnWhatAllFourAreasHaveInCommon)
{
    many_trials([](Dice& dice) {
        expect_combination<bwaddop>(dice, [](int a, int b) { return a + b; });
        expect_combination<rgbaddop>(dice, [](int a, int b) { return a + b; });
        expect_combination<bwsubop>(dice, [](int a, int b) { return a - b; });
        expect_combination<rgbsubop>(dice, [](int a, int b) { return a - b; });
        // Gives 1 where exactly one value is nonzero: 5 and 0 give 1, 5 and 9 give 0.
        expect_combination<bwexorop>(dice, [](int a, int b) -> int { return !a != !b; });
    });
}

TEST(Combinations, TheMeanIsRoundedToTheNearest)
{
    Scoped<rgbmidop> op;
    many_trials([&](Dice& dice) {
        const int n = dice.between(1, 5);
        const Area src = operand_of_size(dice, imgspec_colour, dice.between(1, 90), 3, 0);
        Area dst = operand_of_size(dice, imgspec_colour, src.width(), 3, 0);
        std::vector<Area> areas;
        std::vector<imagearea> operands;
        while (std::ssize(areas) < n)
            areas.push_back(operand_of_size(dice, imgspec_colour, src.width(), 3, 0));
        // Done after areas is complete, because a growing vector moves its elements and would
        // leave these pointers dangling.
        for (const Area& area : areas)
            operands.push_back({&area.img, &area.rect});

        const Area expected = dst.detached();
        dst.each([&](int i, int k) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (const Area& area : areas)
                    sum += area.at(i, k)[c];
                // Halves round up: values 2 and 3 give (10 + 2) / 4 = 3.
                expected.at(i, k)[c] = (2 * sum + n) / (2 * n);
            }
        });
        ASSERT_EQ(image_mfilter(&dst.img, &dst.rect, &src.img, &src.rect, operands.data(), n, &op), 0);
        EXPECT_TRUE(same_image(dst.img, expected.img));
    });
}

TEST(Combinations, RefuseOperandsThatDoNotMatch)
{
    const Image colour = blank(imgspec_colour, 4, 4);
    const Image grey = blank(imgspec_grey, 4, 4);
    const lrect whole{0, 0, 4, 4}, smaller{0, 0, 4, 3}, outside{1, 0, 5, 4};
    const auto run = [&](img2mop* op, std::initializer_list<imagearea> operands) {
        Image dst;
        return image_mfilter(&dst, nullptr, &colour, nullptr, operands.begin(), operands.size(), op);
    };

    Scoped<rgbaddop> add;
    EXPECT_EQ(run(&add, {{&colour}, {&colour}}), 0);
    EXPECT_EQ(run(&add, {{&colour}}), -1);
    EXPECT_EQ(run(&add, {{&colour}, {&grey}}), -1);
    EXPECT_EQ(run(&add, {{&colour}, {&colour, &smaller}}), -1);

    Scoped<rgbmidop> mean;
    EXPECT_EQ(run(&mean, {}), -1);
    // rgbmidop is stricter than rgbaddop: it refuses an operand without a rectangle, and one of
    // the right size that passes the image's edge is not clipped but refused.
    for (const imagearea& bad :
         {imagearea{&colour}, {&grey, &whole}, {&colour, &smaller}, {&colour, &outside}})
        EXPECT_EQ(run(&mean, {{&colour, &whole}, bad}), -1);
}

// Starts a conversion in the constructor. With a completion callback, image_filter returns at once
// and the operator works on through kernel events. The kernel is declared first and so is
// destroyed last; op is not Scoped, so each test has to end it.
struct ConversionByEvents : testing::Test {
    TestKernel kernel;
    std::vector<void*> completed;
    // Holds the address of completed. Each finished run adds its operator to that list.
    const cbrec done{&completed,
                     [](void* list, void* op) { static_cast<std::vector<void*>*>(list)->push_back(op); }};
    const Image src = white(imgspec_colour, 3, 3);
    Image dst;
    rgb24to32 op;

    ConversionByEvents()
    {
        rgb24to32_init(&op, &done);
        EXPECT_EQ(image_filter(&src, nullptr, &dst, nullptr, &op), 0);
    }

    // Looks at the last pixel of each line. The new dst starts out as zeros and the source is
    // white, so a nonzero byte means the line is done.
    int lines_converted() const { return !!pixel(dst, 2, 0) + !!pixel(dst, 2, 1) + !!pixel(dst, 2, 2); }
};

TEST_F(ConversionByEvents, OtherEventsRunBetweenTheLines)
{
    EXPECT_EQ(lines_converted(), 0);
    EXPECT_EQ(image_filter(&src, nullptr, &dst, nullptr, &op), -1);
    const cbrec meanwhile{this, [](void* test, void*) {
                              EXPECT_EQ(static_cast<ConversionByEvents*>(test)->lines_converted(), 1);
                          }};
    // Queued behind the first line's event. The operator queues its next line after finishing one,
    // so this callback comes between the first two lines.
    kernel_event_trigger(nullptr, &meanwhile);
    run_pending();
    EXPECT_EQ(pixel<uint32_t>(dst, 2, 2), 0x00FFFFFFU);
    EXPECT_EQ(completed, std::vector<void*>{&op});
    EXPECT_FALSE(op.busy);
    rgb24to32_term(&op);
}

TEST_F(ConversionByEvents, AFullKernelQueueDoesNotHoldItUp)
{
    // Finishes the constructor's conversion, so that the one started below is the second to
    // complete.
    run_pending();
    crowd_the_queue();
    EXPECT_EQ(image_filter(&src, nullptr, &dst, nullptr, &op), 0);
    EXPECT_TRUE(run_until([&] { return completed.size() == 2; })) << "the second conversion never ended";
    rgb24to32_term(&op);
}

TEST_F(ConversionByEvents, EndingTheOperatorAbandonsIt)
{
    // Ended before any event has run, so neither a line nor the callback may follow.
    rgb24to32_term(&op);
    run_pending();
    EXPECT_EQ(lines_converted(), 0);
    EXPECT_TRUE(completed.empty());
}

} // namespace
} // namespace vek::test
