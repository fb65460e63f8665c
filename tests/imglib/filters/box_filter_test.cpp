// What holds for the filters as a family.

#include <vek/geometry/point.h>
#include <vek/imglib/filters/box_mean.h>
#include <vek/imglib/filters/extreme.h>
#include <vek/imglib/filters/gradient.h>
#include <vek/imglib/filters/grip.h>
#include <vek/imglib/filters/sharpen.h>
#include <vek/imglib/filters/summed_area.h>
#include <vek/imglib/filters/workspace.h>
#include <vek/objects/scope.h>

#include <support/filters.h>
#include <support/heap.h>

namespace vek::test {
namespace {

/// Runs the operation itself, so that the destination keeps its kind.
testing::AssertionResult refuses(img2op* op, imgspec in, imgspec out, size_t allocations = SIZE_MAX)
{
    Dice dice;
    const Image src = dice.noise(in, 9, 9);
    Image dst = dice.noise(out, 9, 9);
    // The destination starts as noise, so a filter that writes part of its output before it fails
    // is almost sure to differ from this copy.
    const Image before = duplicate(dst);
    const int result = with_scarce_heap(
        allocations, [&] { return ops(op).exec(op, image_dscr(&src), nullptr, image_dscr(&dst), nullptr); });
    // A refusal is -1 together with an unchanged destination, so an op that returns -1 after
    // writing fails here. Any other result goes into the message, which the memory test below
    // compares with "gave 0".
    return result == -1 ? same_image(dst, before) : testing::AssertionFailure() << "gave " << result;
}

// Tries each op with its own pair of kinds first, then with one side wrong at a time, so that a
// refusal can be put down to that side.
template <class... Op>
void check_kinds(imgspec in, imgspec out)
{
    const auto check = [&](auto&& op) {
        SCOPED_TRACE(class_of(&op)->name);
        // A zero width or height is itself a reason to refuse, so ops that have these fields get a
        // box of one pixel and only the kinds decide.
        if constexpr (requires { op.width; })
            op.width = op.height = 1;
        EXPECT_EQ(op.outspec, out);
        EXPECT_FALSE(refuses(&op, in, out));
        // The wrong kind is colour in place of grey and grey in place of all else, so it always
        // differs from the right one.
        EXPECT_TRUE(refuses(&op, in == imgspec_grey ? imgspec_colour : imgspec_grey, out));
        EXPECT_TRUE(refuses(&op, in, out == imgspec_grey ? imgspec_colour : imgspec_grey));

        const Image without_pixels = blank(0, 9, 9);
        Image dst = blank(out, 9, 9);
        EXPECT_EQ(ops(&op).exec(&op, image_dscr(&without_pixels), nullptr, image_dscr(&dst), nullptr), -1);
    };
    (check(Scoped<Op>()), ...);
}

TEST(Filters, TakeOnlyTheirOwnKinds)
{
    check_kinds<bwrectop, bwmaxop, eroderectop, bwvarop, bwgripop, bwsharpop, bwgradop>(imgspec_grey,
                                                                                        imgspec_grey);
    check_kinds<rgbrectop, rgbminop, dilaterectrgbop, rgbsharpop>(imgspec_colour, imgspec_colour);
    check_kinds<rgbvarop, rgbclipgripop, rgbgradop>(imgspec_colour, imgspec_grey);
    check_kinds<satop, sat2op>(imgspec_grey, imgspec_word);
    check_kinds<satmaskop>(imgspec_word, imgspec_grey);
}

TEST(Filters, RefuseImpossibleBoxes)
{
    Scoped<bwrectop> mean;
    Scoped<bwmaxop> maximum;
    Scoped<bwvarop> variance;
    Scoped<bwgripop> grip;
    Scoped<bwsharpop> sharpen;
    // The setters may take these radii, as the 0 from bwrectop_config shows; it is the run that
    // must refuse them. Twice INT32_MIN does not fit in 32 bits, so a box size worked out before
    // the check would overflow.
    for (const auto& [rx, ry] : {lpnt{-1, 0}, lpnt{2, -1}, lpnt{INT32_MIN, INT32_MIN}}) {
        EXPECT_EQ(bwrectop_config(&mean, rx, ry), 0);
        bwmaxop_config(&maximum, rx, ry);
        bwvarop_config(&variance, rx, ry);
        bwgripop_config(&grip, rx, ry, 0);
        bwsharpop_setextens(&sharpen, rx, ry);
        for (img2op* op : std::initializer_list<img2op*>{&mean, &maximum, &variance, &grip, &sharpen})
            EXPECT_TRUE(refuses(op, imgspec_grey, imgspec_grey)) << class_of(op)->name;
    }

    Scoped<dilaterectop> dilate;
    Scoped<satmaskop> mask;
    for (const auto& [width, height] : {lpnt{0, 3}, lpnt{3, 0}, lpnt{-1, 3}, lpnt{3, INT32_MIN}}) {
        dilate.width = mask.width = width;
        dilate.height = mask.height = height;
        EXPECT_TRUE(refuses(&dilate, imgspec_grey, imgspec_grey));
        EXPECT_TRUE(refuses(&mask, imgspec_word, imgspec_grey));
    }
}

TEST(Filters, CopyOrWriteBlackUntilConfigured)
{
    const Image src = Dice().noise(imgspec_colour, 80, 5);
    const auto result = [&](auto&& op) { return filtered(src, &op); };
    EXPECT_TRUE(same_image(result(Scoped<rgbrectop>()), src));
    EXPECT_TRUE(same_image(result(Scoped<rgbmaxop>()), src));
    EXPECT_TRUE(same_image(result(Scoped<rgbsharpop>()), src));
    EXPECT_TRUE(same_image(result(Scoped<rgbvarop>()), blank(imgspec_grey, 80, 5)));
    EXPECT_TRUE(same_image(result(Scoped<rgbclipgripop>()), blank(imgspec_grey, 80, 5)));

    Scoped<bwvarop> variance;
    EXPECT_TRUE(same_image(filtered(line_of({0, 9, 200}), &variance), line_of({0, 0, 0})));
}

TEST(Filters, WriteNothingWithoutMemoryAndNeedNoMoreOnceTheyHaveRun)
{
    const auto check = [](auto&& op) {
        int failures = 0;
        // Each run may allocate once and has to keep what it got when it fails, so that the next
        // one gets further. An op that dropped its memory on failure would never leave this loop.
        while (refuses(&op, imgspec_grey, imgspec_grey, 1))
            ++failures;
        EXPECT_GT(failures, 1);
        // Success is what is wanted here: with no allocation allowed, the run must manage on the
        // memory it kept, and refuses then reports the result 0.
        EXPECT_STREQ(refuses(&op, imgspec_grey, imgspec_grey, 0).message(), "gave 0");
    };
    check(Scoped<bwclipgripop>());
    // A box of this height keeps its lines in a queue, which takes memory of its own.
    Scoped<bwminop> minimum;
    bwminop_config(&minimum, 1, 3);
    check(minimum);
}

TEST(Filters, AWorkspaceGivesNoMemoryForMoreArraysThanItHolds)
{
    Workspace space{};
    const ScopeExit release([&] { workspace_term(&space); });
    // The Scratch ends with each call while the workspace lives on. One array for each block fits
    // and gives 0; one more gives -1.
    const auto take = [&](size_t count) {
        return catch_no_memory([&] {
            Scratch scratch(&space);
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(reinterpret_cast<uintptr_t>(scratch.take<double>(3)) % longest_vector, 0U);
        });
    };
    EXPECT_EQ(take(space.blocks.size()), 0);
    EXPECT_EQ(take(space.blocks.size() + 1), -1);
}

} // namespace
} // namespace vek::test
