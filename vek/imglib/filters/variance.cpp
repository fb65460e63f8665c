#include <vek/imglib/filters/box_variances.h>
#include <vek/imglib/filters/normaliser.h>
#include <vek/imglib/filters/variance.h>

namespace vek {

namespace {

template <class Sum>
void write_row(VarianceRow<Sum, 1> variances, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x)
        out[x] = static_cast<int32_t>(variances[x] * UINT8_MAX);
}

int grey_variance(bwvarop* self, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    return with_sum_type(boxes.reach, SquareTerm::largest, [&]<class Sum>(Sum) {
        BoxVariances<Sum, 1> variances(self, boxes, scratch);
        for (int32_t y = 0; y < to.height; ++y)
            vectorised<write_row<Sum>>(variances.next_row(), to.row(y), to.width);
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
