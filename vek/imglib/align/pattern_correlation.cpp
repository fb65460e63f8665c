/*
 * Finds a pattern in an image by correlating it with the box around each pixel, for grey and
 * colour from the same templates. A nested mask operator takes the pattern first and keeps its
 * cells, channel means and deviation. The filter then combines these with running sums of the
 * image's values and squares and with cross products, row by row. Masks holds what differs between
 * the two kinds, and the macro at the end builds both operators of each.
 */
#include <vek/imglib/align/cross_sums.h>
#include <vek/imglib/align/pattern_correlation.h>
#include <vek/imglib/filters/box_sums.h>

#include <cmath>

namespace vek {

namespace {

/// How the two kinds of pattern differ. Here a channel is numbered as in a pixel.
template <int channels>
struct Masks;

template <>
struct Masks<imgspec_grey> {
    using Op = bwcorrmskop;
    static constexpr auto resize = lmatrix1_resize;
    static constexpr auto term = lmatrix1_term;
    static constexpr std::array means{&Op::mean};
    static int32_t& value(int32_t& cell, int) { return cell; }
};

template <>
struct Masks<imgspec_colour> {
    using Op = rgbcorrmskop;
    static constexpr auto resize = lmatrix3_resize;
    static constexpr auto term = lmatrix3_term;
    // In the order of the channels in a pixel, since copy_pattern() and correlate() index it by
    // channel.
    static constexpr std::array means{&Op::meanB, &Op::meanG, &Op::meanR};
    // Cells hold red first and pixels blue first, so channel 0 is found at index 2. Reading and
    // writing both go through here, which keeps the order consistent.
    static int32_t& value(std::array<int32_t, 3>& cell, int channel) { return cell[2 - channel]; }
};

template <int channels>
using MaskOp = typename Masks<channels>::Op;

// Fills the mask, which must already have the size of `from`, and computes its figures in the same
// pass.
template <int channels>
void copy_pattern(MaskOp<channels>* self, Source from)
{
    uint64_t sums[channels] = {};
    uint64_t squares = 0;
    for (ptrdiff_t y = 0; y < from.height; ++y) {
        auto* __restrict cells = self->mask.row[y];
        for (ptrdiff_t x = 0; x < from.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint32_t value = from.row(y)[channels * x + c];
                Masks<channels>::value(cells[x], c) = value;
                sums[c] += value;
                squares += value * value;
            }
    }

    const double pixels = static_cast<double>(from.width) * from.height;
    double squared_sums = 0;
    for (int c = 0; c < channels; ++c) {
        const auto sum = static_cast<double>(sums[c]);
        self->*Masks<channels>::means[c] = sum / pixels;
        // Each channel's sum is squared on its own before adding, so that each is measured from
        // its own mean; squaring one joint sum would count differences between channels as
        // contrast.
        squared_sums += sum * sum;
    }
    // Not divided by the number of pixels. Grey values 1, 2, 3 have sum 6 and squares 14, so this
    // is the root of 14 - 36 / 3 = 2.
    self->dev = std::sqrt(spread(static_cast<double>(squares), squared_sums, pixels));
}

template <int channels>
int take_pattern(MaskOp<channels>* self, const imgdscr* img, const lrect* roi)
{
    if (img->spec != channels)
        return -1;
    // The size is judged after the cut to the image: an area 5 pixels wide with only 4 inside is
    // refused as even.
    const Source from(img, area_clipped(img, roi));
    if (from.empty())
        return 0;
    // An odd size gives the box a centre pixel. The resize comes last, so a refused size leaves
    // the earlier pattern untouched.
    if (from.width % 2 == 0 || from.height % 2 == 0 ||
        Masks<channels>::resize(&self->mask, from.width, from.height) < 0)
        return -1;
    copy_pattern<channels>(self, from);
    return 0;
}

template <int channels>
void drop_pattern(MaskOp<channels>* self)
{
    Masks<channels>::term(&self->mask);
}

// Turns the mask's wide cells back into bytes in pixel order, with no padding between rows. The
// caller's pitch of channels times width depends on that.
template <int channels>
const uint8_t* pattern_pixels(const MaskOp<channels>& msk, Scratch& scratch)
{
    const size_t count = size_t{msk.mask.width} * msk.mask.height;
    auto* const cells = msk.mask.cells;
    auto* pixels = scratch.take<uint8_t>(channels * count);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            pixels[channels * i + c] = Masks<channels>::value(cells[i], c);
    return pixels;
}

template <int channels>
struct PatternFigures {
    std::array<double, channels> means;
    double dev;
    double pixels;
};

template <class Sum, int channels>
void correlate_row(SumRow<Sum, channels> values, SumRow<Sum, channels> squares, const double* products,
                   PatternFigures<channels> pattern, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x) {
        double expected = 0;
        // The pattern's mean times the window's sum, channel by channel, is what the products
        // would be without any correlation.
        for (int c = channels - 1; c >= 0; --c)
            expected += pattern.means[c] * static_cast<double>(values[channels * x + c]);
        const double covariance = products[x] - expected;
        // A root of summed squares like the pattern's `dev`, so the quotient below needs no factor
        // for the pixel count.
        const double dev = std::sqrt(spread(squares.total(x), values.total_squared(x), pattern.pixels));
        const double scale = dev * pattern.dev;
        const double value = covariance / scale * UINT8_MAX + 0.5;
        // A flat side makes the scale 0 and the quotient above infinite or NaN; choosing 0 here,
        // before the cast, keeps such a value from being converted to an integer. A covariance of
        // 1 at scale 2 gives 127.5 + 0.5, written as 128.
        out[x] = static_cast<int32_t>(std::min(scale, covariance) > 0 ? value : 0);
    }
}

template <int channels>
int correlate(CorrelationFilter<MaskOp<channels>>* self, const Boxes& boxes, const Target& to,
              Scratch& scratch)
{
    PatternFigures<channels> pattern{.dev = self->msk.dev, .pixels = boxes.reach.pixels()};
    for (int c = 0; c < channels; ++c)
        pattern.means[c] = self->msk.*Masks<channels>::means[c];

    // Squares are totalled over all channels of a box, hence the factor in the largest term.
    return with_sum_type(boxes.reach, channels * SquareTerm::largest, [&]<class Sum>(Sum) {
        BoxSums<Sum, channels, ValueTerm> values(boxes, scratch);
        BoxSums<Sum, channels, SquareTerm> squares(boxes, scratch);
        CrossSums products(boxes, pattern_pixels<channels>(self->msk, scratch),
                           channels * boxes.reach.width(), scratch);
        for (int32_t y = 0; y < to.height; ++y)
            vectorised<correlate_row<Sum, channels>>(values.next_row(), squares.next_row(),
                                                     products.next_row(), pattern, to.row(y), to.width);
    });
}

// The mask is an operator object inside the filter and has to be constructed before a pattern can
// be given to it.
template <class Op>
void setup_filter(Op* self)
{
    construct(class_for(&self->msk), &self->msk, nullptr);
}

template <class Op>
void teardown_filter(Op* self)
{
    // The mask needs its own destruct, as its matrix is not part of the filter's workspace.
    destruct(&self->msk);
    release_workspace(self);
}

} // namespace

// Configuring runs the mask operator over the pattern image, which leads to take_pattern(); the
// filter's own `exec` only reads what that stored.
#define VEK_CORRELATION(name, mask, kind)                                                                    \
    int name##_config(name* self, const image* pattern, const lrect* rect)                                   \
    {                                                                                                        \
        return image_analyze(pattern, rect, &self->msk);                                                     \
    }                                                                                                        \
    VEK_OPERATOR(mask, img1op, .exec = adapt<take_pattern<kind>>, .teardown = drop_pattern<kind>);           \
    VEK_OPERATOR(name, img2op, .exec = adapt<box_filter<kind, imgspec_grey, correlate<kind>>>,               \
                 .outspec = imgspec_grey, .setup = setup_filter, .teardown = teardown_filter)

VEK_CORRELATION(bwcorrop, bwcorrmskop, imgspec_grey);
VEK_CORRELATION(rgbcorrop, rgbcorrmskop, imgspec_colour);

} // namespace vek
