/*
 * Sums the pixels under regions, clipped to the analysed area, for grey statistics, colour
 * statistics or a mean colour per region. Each operator checks the image kind, gathers its sums
 * over the clipped runs through sums_under, and then either reports them into its own fields or
 * writes the mean into the regions.
 */
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/regions/measure.h>
#include <vek/imglib/regions/pixel_sums.h>
#include <vek/imglib/simd.h>

namespace vek {

namespace {

template <imgspec kind>
PixelSums<kind> sums_under(const imgregion* region, const imgdscr* img, lrect area)
{
    PixelSums<kind> sums;
    imgregion_clipped_runs(region, area, [&](int32_t y, ptrdiff_t begin, ptrdiff_t end) {
        sums.add(img->lines[y], begin, end);
    });
    return sums;
}

void report(bwregstatop* self, const PixelSums<imgspec_grey>& sums)
{
    self->sum = sums.values[0];
    self->sumsq = sums.squares[0];
}

void report(rgbregstatop* self, const PixelSums<imgspec_colour>& sums)
{
    self->sumred = sums.values[channel_red];
    self->sumsqred = sums.squares[channel_red];
    self->sumgreen = sums.values[channel_green];
    self->sumsqgreen = sums.squares[channel_green];
    self->sumblue = sums.values[channel_blue];
    self->sumsqblue = sums.squares[channel_blue];
}

template <class Op, imgspec kind>
int measure_region(Op* self, const imgdscr* img, const lrect* roi)
{
    // The kind is also the number of bytes per pixel by which PixelSums steps, so a grey line read
    // as colour would be overrun. On -1 the results of an earlier run stay in the operator.
    if (img->spec != kind || !self->region)
        return -1;
    const PixelSums sums = vectorised<sums_under<kind>>(self->region, img, area_clipped(img, roi));
    report(self, sums);
    self->count = sums.count;
    return 0;
}

int colour_regions(regcolorop* self, const imgdscr* img, const lrect* roi)
{
    if (img->spec != imgspec_colour || !self->set)
        return -1;
    const lrect area = area_clipped(img, roi);
    for (imgregion* region : imgregset_regions(self->set)) {
        const PixelSums sums = vectorised<sums_under<imgspec_colour>>(region, img, area);
        const auto mean = [&](int channel) {
            // Integer division rounds down: a sum of 602 over 3 pixels gives 200. A region without
            // pixels inside the area gets 0 instead of a division by zero.
            return static_cast<uint8_t>(sums.count ? sums.values[channel] / sums.count : 0);
        };
        region->color = rgb24{mean(channel_blue), mean(channel_green), mean(channel_red)};
    }
    return 0;
}

} // namespace

VEK_OPERATOR(bwregstatop, img1op, .exec = adapt<measure_region<bwregstatop, imgspec_grey>>);
VEK_OPERATOR(rgbregstatop, img1op, .exec = adapt<measure_region<rgbregstatop, imgspec_colour>>);
VEK_OPERATOR(regcolorop, img1op, .exec = adapt<colour_regions>);

} // namespace vek
