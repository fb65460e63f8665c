/*
 * Copies the source window to the destination and then fills the runs of each region over it with
 * one ink per region. A single template serves both painters, which differ in the image kind and
 * in the function that picks the ink from region, label and mode.
 */
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/regions/label.h>
#include <vek/imglib/regions/paint.h>

namespace vek {

namespace {

uint8_t grey_ink(const imgregion*, uint32_t label, uint32_t mode)
{
    // The remainder is at most channel_max - 1, so adding 1 keeps the value within 1 to
    // channel_max.
    return mode == regdraw_plain ? 1 : 1 + random_label(label) % channel_max;
}

rgb24 colour_ink(const imgregion* region, uint32_t label, uint32_t mode)
{
    return mode == regdraw_plain ? region->color : label_colour(label);
}

template <imgspec kind, auto ink_for>
int paint(RegionPainter* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != kind || dst->spec != kind || !self->set)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    // The copy has to come first, or it would wipe out the painted regions. Where regions overlap,
    // the later one stays on top.
    window_copy(from, to, kind);
    for (const imgregion* region : imgregset_regions(self->set)) {
        const auto ink = ink_for(region, imgregset_getkey(self->set, region), self->mode);
        imgregion_clipped_runs(region, to.rect, [&](int32_t y, ptrdiff_t begin, ptrdiff_t end) {
            fill_stretch(dst->lines[y], begin, end, ink);
        });
    }
    return 0;
}

void configure(RegionPainter* self, const imgregset* set, uint32_t mode)
{
    // Only the pointer is kept, so the set must still exist whenever the painter runs.
    self->set = set;
    self->mode = mode;
}

} // namespace

VEK_OPERATOR(bwregdrawop, img2op, .exec = adapt<paint<imgspec_grey, grey_ink>>, .outspec = imgspec_grey);
VEK_OPERATOR(
    rgbregdrawop, img2op, .exec = adapt<paint<imgspec_colour, colour_ink>>, .outspec = imgspec_colour,
    .setup = [](rgbregdrawop* self) { self->mode = regdraw_by_label; });

void bwregdrawop_config(bwregdrawop* self, const imgregset* set, uint32_t mode)
{
    configure(self, set, mode);
}

void rgbregdrawop_config(rgbregdrawop* self, const imgregset* set, uint32_t mode)
{
    configure(self, set, mode);
}

} // namespace vek
