/*
 * Measures the mass of a grey area, its centre and the second moments about that centre.
 * raw_moments sums the weighted values in two passes, by columns for xx and by lines for the rest,
 * and measure_moments derives the operator's figures from these sums.
 */
#include <vek/imglib/pixels/moments.h>
#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>

namespace vek {

namespace {

/// The sums of the values, each weighted with its coordinates as named.
struct RawMoments {
    uint64_t mass;
    uint64_t x;
    uint64_t y;
    double xx;
    double yy;
    double xy;
};

/// A run this long can sum its values times their places in 32 bits.
constexpr ptrdiff_t run_length = 2048;

void add_line(RawMoments& raw, const uint8_t* in, const Source& area, uint64_t y)
{
    uint64_t mass = 0;
    uint64_t weighted = 0;
    for_each_run(area.width, run_length, [&](ptrdiff_t first, int32_t count) {
        // The weighted sum reaches at most 255 * (2047 * 2048 / 2) = 534512640, which fits.
        uint32_t run_mass = 0;
        uint32_t run_weighted = 0;
        for (int32_t i = 0; i < count; ++i) {
            run_mass += in[first + i];
            run_weighted += in[first + i] * i;
        }
        mass += run_mass;
        // Splits x into the run's start and i. With the start at 10 and the values 3 and 5, this
        // adds 5 + 10 * 8 = 85, the same as 10 * 3 + 11 * 5.
        weighted += run_weighted + (area.rect.left + first) * run_mass;
    });
    raw.mass += mass;
    raw.x += weighted;
    raw.y += mass * y;
    raw.yy += static_cast<double>(mass) * (y * y);
    raw.xy += static_cast<double>(weighted) * y;
}

// Sums each column first, so that x * x is applied once per column, not per pixel. `count` is at
// most run_length, the size of `masses`.
void add_columns(RawMoments& raw, const Source& area, ptrdiff_t first, ptrdiff_t count)
{
    uint64_t masses[run_length];
    std::fill_n(masses, count, 0);
    for (int32_t y = 0; y < area.height; ++y) {
        const uint8_t* in = area.row(y) + first;
        for (ptrdiff_t i = 0; i < count; ++i)
            masses[i] += in[i];
    }
    for (ptrdiff_t i = 0; i < count; ++i) {
        const uint64_t x = area.rect.left + first + i;
        raw.xx += static_cast<double>(masses[i]) * (x * x);
    }
}

RawMoments raw_moments(Source area)
{
    RawMoments raw{};
    for (int32_t y = 0; y < area.height; ++y)
        add_line(raw, area.row(y), area, area.rect.top + y);
    for_each_run(area.width, run_length,
                 [&](ptrdiff_t first, ptrdiff_t count) { add_columns(raw, area, first, count); });
    return raw;
}

void measure_moments(bwmomop* self, Source area)
{
    const RawMoments raw = vectorised<raw_moments>(area);
    // Avoids dividing by zero; the area's middle serves as the centre.
    if (raw.mass == 0) {
        bwmomop_clear(self);
        self->cx = 0.5 * area.rect.left + 0.5 * area.rect.right;
        self->cy = 0.5 * area.rect.top + 0.5 * area.rect.bottom;
        return;
    }

    const double mass = raw.mass;
    const double x = raw.x;
    const double y = raw.y;
    self->mass = raw.mass;
    // The half moves from a pixel's index to its middle.
    self->cx = x / mass + 0.5;
    self->cy = y / mass + 0.5;
    self->mxx = raw.xx - x * x / mass;
    self->myy = raw.yy - y * y / mass;
    // The sign is opposite to that of mxx and myy: ones at (0, 0) and (1, 1) give 1 * 1 / 2 - 1 =
    // -0.5.
    self->mxy = x * y / mass - raw.xy;
}

} // namespace

VEK_OPERATOR(bwmomop, img1op, .exec = adapt<measurement<bwmomop, imgspec_grey, measure_moments>>);

void bwmomop_clear(bwmomop* self)
{
    self->mass = 0;
    self->cx = self->cy = self->mxx = self->myy = self->mxy = 0;
}

} // namespace vek
