// An image of kind 0 can have a size, and can arrive in a message, but it has no pixels and no line table.
#include <vek/imglib/pixels/combine.h>
#include <vek/imglib/pixels/convert.h>
#include <vek/imglib/pixels/depth.h>
#include <vek/imglib/pixels/draw.h>
#include <vek/imglib/pixels/histogram.h>
#include <vek/imglib/pixels/moments.h>
#include <vek/imglib/pixels/scale.h>
#include <vek/imglib/pixels/statistics.h>
#include <vek/imglib/pixels/tone.h>
#include <vek/imglib/pixels/zoom.h>
#include <vek/imglib/stores/bufstore.h>
#include <vek/imglib/stores/conststore.h>

#include <support/images.h>

namespace vek::test {
namespace {

// Offers a six by six image of kind 0 to operators and stores. The overloads of apply pick the
// matching image call from the operator's base class, so the tests just list operator types.
struct ImageWithoutPixels : testing::Test {
    Image hollow = blank(0, 6, 6);
    // Lies well inside the image, so a refusal cannot come from an area clipped to nothing.
    const lrect part{1, 1, 5, 5};

    int apply(img1op* op) { return image_analyze(&hollow, &part, op); }
    // Reading from a store writes into the image, so here hollow is the destination and cannot be
    // const.
    int apply(imgstore* store) { return image_read(&hollow, &part, store, nullptr); }

    int apply(img2op* op)
    {
        Image dst;
        return image_filter(&hollow, &part, &dst, nullptr, op);
    }

    int apply(img2mop* op)
    {
        // The source and the first operand have pixels, so the refusal must come from a look at
        // the second operand, not just at the source.
        const Image sound = blank(op->outspec, 6, 6);
        const imagearea operands[] = {{&sound, &part}, {&hollow, &part}};
        Image dst;
        return image_mfilter(&dst, nullptr, &sound, &part, operands, 2, op);
    }

    template <class... Ops>
    void expect_refused_by()
    {
        // Each operator is a fresh temporary that lives until its check ends; the class name tells
        // which one failed.
        const auto expect_refusal = [&](auto&& op) { EXPECT_EQ(apply(&op), -1) << class_of(&op)->name; };
        (expect_refusal(Scoped<Ops>()), ...);
    }
};

TEST_F(ImageWithoutPixels, IsRefusedByEveryPixelOperator)
{
    expect_refused_by<bwstatop, rgbstatop, bwstat2op, rgbstat2op, rgbavrgop, bwclipop, rgbclipop, bwhistop,
                      rgbhistop, bwmomop>();
    expect_refused_by<bwcpyop, rgbcpyop, bwrotop, rgbrotop, redfilt, greenfilt, bluefilt, rgbtobwop,
                      rgbdistop, bwtorgbop, rgb24to32, rgb32to24>();
    expect_refused_by<imgbinop, bwaddpop, bwmultpop, rgbmultop, rgbgammaop, rgblutop>();
    expect_refused_by<imgscale, imgfscale, bwzoomop, rgbzoomop, drawlineop, drawrectop, drawmultilineop>();
    expect_refused_by<bwaddop, rgbaddop, bwsubop, rgbsubop, bwexorop, rgbmidop>();
}

TEST_F(ImageWithoutPixels, IsRefusedByTheMemoryStores)
{
    expect_refused_by<bwconst, rgbconst>();

    buf buffer{};
    Scoped<bufstore> store;
    // Opening succeeds although the buffer is empty, so the refusals below belong to the
    // transfers.
    ASSERT_EQ(bufstore_open(&store, &buffer, 0, 6, 6), 0);
    EXPECT_EQ(apply(&store), -1);
    EXPECT_EQ(image_write(&hollow, nullptr, &store, nullptr), -1);
    buf_term(&buffer);
}

} // namespace
} // namespace vek::test
