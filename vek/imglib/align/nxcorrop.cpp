/*
 * Slides a grey template over a grey source area and writes one correlation coefficient, as a
 * double, per position. The entry function checks formats and sizes and turns the source area into
 * the set of possible top-left corners. For each row of corners, running box sums give the
 * window's mean and deviation, and cross sums give the products with the template. The template's
 * own figures are computed once, before the rows.
 */
#include <vek/imglib/align/cross_sums.h>
#include <vek/imglib/align/nxcorrop.h>
#include <vek/imglib/filters/box_sums.h>

#include <cmath>
#include <limits>
#include <span>

namespace vek {

namespace {

struct Statistics {
    double sum;
    double mean;
    double deviation;

    // The members are initialised in the order of their declaration, which `mean` relies on for
    // `sum`. Dividing by n - 1 makes this the sample deviation.
    Statistics(double values, double squares, double n)
        : sum(values), mean(sum / n), deviation(std::sqrt(spread(squares, sum * sum, n) / (n - 1)))
    {}
};

Statistics statistics_of(const imgdscr* img, double n)
{
    uint64_t values = 0;
    uint64_t squares = 0;
    for (uint32_t y = 0; y < img->height; ++y)
        for (const uint32_t value : std::span(img->lines[y], img->width)) {
            values += value;
            squares += value * value;
        }
    return {static_cast<double>(values), static_cast<double>(squares), n};
}

template <class Sum>
void correlate_row(SumRow<Sum, 1> values, SumRow<Sum, 1> squares, const double* products, Statistics pattern,
                   double n, double* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x) {
        const Statistics window(values.total(x), squares.total(x), n);
        // Equals the products less n times both means. For window and template both {1, 3}, the
        // products are 10 and this gives 10 - 8 - 8 + 8 = 2; the scale is 2 * 2 = 4, and the
        // result 0.5, which is (n - 1) / n.
        const double covariance = products[x] - window.mean * pattern.sum - window.sum * pattern.mean +
                                  n * window.mean * pattern.mean;
        const double scale = window.deviation * pattern.deviation * n;
        // The comparison is false for a NaN scale as well as for zero, so both end as NaN.
        out[x] = covariance / (scale > 0 ? scale : std::numeric_limits<double>::quiet_NaN());
    }
}

int correlate(const Boxes& boxes, const imgdscr* pattern, const Target& to, Scratch scratch)
{
    const double n = boxes.reach.pixels();
    const Statistics figures = statistics_of(pattern, n);
    // The squares decide the type of the sums, and the plain values share it.
    return with_sum_type(boxes.reach, SquareTerm::largest, [&]<class Sum>(Sum) {
        BoxSums<Sum, 1, ValueTerm> values(boxes, scratch);
        BoxSums<Sum, 1, SquareTerm> squares(boxes, scratch);
        CrossSums products(boxes, pattern->pixels, pattern->pitch, scratch);
        // Each of the three kernels moves on by one row per call, so all must be called exactly
        // once for each output row.
        for (int32_t y = 0; y < to.height; ++y)
            vectorised<correlate_row<Sum>>(values.next_row(), squares.next_row(), products.next_row(),
                                           figures, n, reinterpret_cast<double*>(to.row(y)), to.width);
    });
}

bool inside_its_image(const imgarea* area)
{
    // Clipping changes a rectangle that sticks out, so equality means that it did not. A null one
    // stands for the whole image and passes.
    return area_clipped(area->dscr, area->rect) == area_given(area->dscr, area->rect);
}

int nxcorrop_exec(nxcorrop* self, imgarea* dst, imgarea* src, imgarea* operands, uint32_t n)
{
    if (n != 1 || src->dscr->spec != imgspec_grey || dst->dscr->spec != imgspec_double)
        return -1;
    const imgdscr* pattern = operands[0].dscr;
    if (pattern->spec != imgspec_grey || imgdscr_empty(pattern) || !inside_its_image(src) ||
        !inside_its_image(dst))
        return -1;

    // The box hangs from its top-left pixel, so it reaches only right and down. An empty template
    // was refused above, so neither reach falls below zero.
    const Reach reach{0, 0, pattern->width - 1, pattern->height - 1};
    const lrect from = area_given(src->dscr, src->rect);
    const lrect to = area_given(dst->dscr, dst->rect);
    // With a source 10 pixels wide and a template of 3, the reach is 2 and the corners span 8
    // columns, which is the width the destination must have.
    const lrect corners{from.left, from.top, static_cast<int32_t>(from.right - reach.right),
                        static_cast<int32_t>(from.bottom - reach.down)};
    const Boxes boxes{src->dscr, corners, reach};
    if (boxes.width() != to.right - to.left || boxes.height() != to.bottom - to.top)
        return -1;
    if (area_empty(to))
        return 0;
    return catch_no_memory([&] { return correlate(boxes, pattern, {dst->dscr, to}, Scratch(&self->work)); });
}

} // namespace

VEK_OPERATOR(nxcorrop, img2mop, .exec = adapt<nxcorrop_exec>, .outspec = imgspec_double,
             .teardown = release_workspace);

} // namespace vek
