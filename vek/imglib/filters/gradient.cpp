/*
 * Turns a grey or colour area into a grey picture of how steep it is at each pixel. The function
 * gradient checks the formats and goes through the rows, gradient_row splits each row where the
 * set of neighbours changes, and gradient_run joins the slopes along and across the row. Nothing
 * is carried from one row to the next.
 */
#include <vek/imglib/filters/gradient.h>
#include <vek/imglib/simd.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vek {

namespace {

/// The two neighbours of a run of pixels along one axis. At a border the pixel stands in for the missing one.
struct Neighbours {
    const uint8_t* before;
    const uint8_t* after;
    int halvings;

    // A missing neighbour multiplies the step by 0, so its pointer stays on the pixel itself. The
    // difference is halved only if it spans two steps: 10 and 15 give 5 >> 1 = 2 inside, but 5 at
    // a border. With neither neighbour the slope is 0.
    Neighbours(const uint8_t* pixel, ptrdiff_t step, bool has_before, bool has_after)
        : before(pixel - has_before * step), after(pixel + has_after * step),
          halvings(has_before && has_after)
    {}

    int32_t channel_slope(ptrdiff_t i) const { return std::abs(before[i] - after[i]) >> halvings; }

    template <int channels>
    int32_t slope(ptrdiff_t x) const
    {
        if constexpr (channels == 1)
            return channel_slope(x);
        int32_t squares = 0;
        for (int c = 0; c < channels; ++c)
            squares += channel_slope(channels * x + c) * channel_slope(channels * x + c);
        // Border slopes are not halved, so three channels that each differ by 255 would give 441 /
        // 1.414 = 312, more than a byte holds.
        return std::min(static_cast<int32_t>(std::sqrt(squares) / std::numbers::sqrt2), UINT8_MAX);
    }
};

/// A float is enough: the root of half a whole number never comes near enough to a half to round wrongly.
template <int channels>
void gradient_run(Neighbours across, Neighbours down, uint8_t* __restrict out, ptrdiff_t count)
{
    for (ptrdiff_t x = 0; x < count; ++x) {
        const int32_t a = across.slope<channels>(x);
        const int32_t b = down.slope<channels>(x);
        out[x] = static_cast<int32_t>(std::sqrt(static_cast<float>(a * a + b * b) * 0.5f) + 0.5f);
    }
}

template <int channels>
void gradient_row(const Source& from, int32_t y, uint8_t* out)
{
    const auto run = [&](ptrdiff_t x, ptrdiff_t count) {
        const uint8_t* pixel = from.row(y) + channels * x;
        const Neighbours across(pixel, channels, x > 0, x + 1 < from.width);
        const Neighbours down(pixel, from.pitch, y > 0, y + 1 < from.height);
        vectorised<gradient_run<channels>>(across, down, out + x, count);
    };
    // The neighbour flags are fixed for a run, which keeps border tests out of the inner loop. In
    // a row two wide the middle run is empty.
    run(0, 1);
    if (from.width > 1) {
        run(1, from.width - 2);
        run(from.width - 1, 1);
    }
}

template <imgspec kind>
int gradient(img2op*, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != kind || dst->spec != imgspec_grey)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    for (int32_t y = 0; y < from.height; ++y)
        gradient_row<kind>(from, y, to.row(y));
    return 0;
}

} // namespace

VEK_OPERATOR(bwgradop, img2op, .exec = gradient<imgspec_grey>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbgradop, img2op, .exec = gradient<imgspec_colour>, .outspec = imgspec_grey);

} // namespace vek
