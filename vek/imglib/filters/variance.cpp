#include <vek/imglib/filters/box_variances.h>
#include <vek/imglib/filters/normaliser.h>
#include <vek/imglib/filters/variance.h>

#include <algorithm>

namespace vek {

namespace {

template <class Sum>
void write_row(VarianceRow<Sum, 1> variances, uint8_t* __restrict out, ptrdiff_t start, ptrdiff_t end)
{
    for (ptrdiff_t x = start; x < end; ++x)
        out[x] = static_cast<int32_t>(variances[x] * UINT8_MAX);
}

/// Writes the row as `write_row` does, from whole numbers where it can.
///
/// The spread, the pixels times the box's squares less its sum squared, is a whole number, 0 just for a flat
/// box, and below 2^31 while a box has no more than `most_pixels_spread`; so it comes out exactly, wrapping
/// round, in 32 bits. Multiplied as a float by 255 over the unit and the pixels squared, it is 255 times the
/// variance, at most 253, after three roundings of 2^-24 of it: an error below 5e-5. The result of
/// `write_row` errs by less than 1e-12. Both round down alike where the quick result lies further than
/// `doubt` from a whole number; a stretch with one that does not is worked out again.
template <class Sum>
void write_spreads(VarianceRow<Sum, 1> variances, uint8_t* __restrict out, ptrdiff_t width, uint32_t pixels,
                   float reciprocal)
{
    constexpr float doubt = 0x1p-12f;
    constexpr ptrdiff_t stretch = 64;
    for (ptrdiff_t start = 0; start < width; start += stretch) {
        const ptrdiff_t end = std::min(width, start + stretch);
        int32_t doubtful = 0;
        for (ptrdiff_t x = start; x < end; ++x) {
            const auto sum = static_cast<uint32_t>(variances.values[x]);
            const uint32_t spread = pixels * static_cast<uint32_t>(variances.squares[x]) - sum * sum;
            const float level = static_cast<float>(static_cast<int32_t>(spread)) * reciprocal;
            doubtful |= static_cast<int32_t>(level - doubt) ^ static_cast<int32_t>(level + doubt);
            out[x] = static_cast<uint8_t>(static_cast<int32_t>(level));
        }
        if (doubtful != 0)
            write_row(variances, out, start, end);
    }
}

/// The largest spread is the pixels squared times 255^2 / 4, which is below 2^31 up to 363 pixels.
constexpr double most_pixels_spread = 363;

int grey_variance(bwvarop* self, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    return with_sum_type(boxes.reach, SquareTerm::largest, [&]<class Sum>(Sum) {
        const double pixels = boxes.reach.pixels();
        const bool quick = pixels <= most_pixels_spread && self->scale1 > 0;
        const auto reciprocal = static_cast<float>(UINT8_MAX / self->scale2);
        BoxVariances<Sum, 1> variances(self, boxes, scratch);
        for (int32_t y = 0; y < to.height; ++y) {
            const VarianceRow<Sum, 1> row = variances.next_row();
            if (quick)
                vectorised<write_spreads<Sum>>(row, to.row(y), to.width, static_cast<uint32_t>(pixels),
                                               reciprocal);
            else
                vectorised<write_row<Sum>>(row, to.row(y), 0, to.width);
        }
    });
}

int colour_variance(rgbvarop* self, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    return with_sum_type(boxes.reach, imgspec_colour * SquareTerm::largest, [&]<class Sum>(Sum) {
        BoxVariances<Sum, imgspec_colour> variances(self, boxes, scratch);
        Normaliser normaliser(to, scratch);
        for (int32_t y = 0; y < to.height; ++y)
            normaliser.add_row(variances.next_row());
        self->maxvar = normaliser.finish(0);
    });
}

int rgbvarop_exec(rgbvarop* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst,
                  const lrect* dstrect)
{
    if (src->spec == imgspec_colour && dst->spec == imgspec_grey)
        self->maxvar = 0;
    return box_filter<imgspec_colour, imgspec_grey, colour_variance>(self, src, srcrect, dst, dstrect);
}

} // namespace

int VarianceFilter::set_box(int32_t horizontal, int32_t vertical, double unit)
{
    set_radii(horizontal, vertical);
    const double pixels = reach().pixels();
    scale1 = pixels * unit;
    scale2 = pixels * pixels * unit;
    return 0;
}

VEK_OPERATOR(bwvarop, img2op, .exec = adapt<box_filter<imgspec_grey, imgspec_grey, grey_variance>>,
             .outspec = imgspec_grey, .teardown = release_workspace);
VEK_OPERATOR(rgbvarop, img2op, .exec = adapt<rgbvarop_exec>, .outspec = imgspec_grey,
             .teardown = release_workspace);

int bwvarop_config(bwvarop* self, int32_t rx, int32_t ry)
{
    return self->set_box(rx, ry, grey_variance_unit);
}

int rgbvarop_config(rgbvarop* self, int32_t rx, int32_t ry)
{
    return self->set_box(rx, ry, colour_variance_unit);
}

} // namespace vek
