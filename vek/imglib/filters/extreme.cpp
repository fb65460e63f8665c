/*
 * Writes for each pixel the largest or smallest value of each channel in a box around it. The
 * template write_extremes serves both families: the filter's type picks a bound_of overload, which
 * says where the box is cut, and Extreme says which value wins. Boxes that NearExtremes serves are
 * finished there, and the others go through BoxExtremes row by row.
 */
#include <vek/imglib/filters/box_extremes.h>
#include <vek/imglib/filters/extreme.h>

namespace vek {

namespace {

// The pointer is never read; its type alone chooses the overload, since each operator converts to
// its own base.
lrect bound_of(const BoxFilter*, const Boxes& boxes)
{
    return area_whole(boxes.img);
}

lrect bound_of(const MorphologyFilter*, const Boxes& boxes)
{
    return boxes.area;
}

template <class Op, class Extreme>
int write_extremes(Op* self, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    const lrect bound = bound_of(self, boxes);
    if (NearExtremes<Extreme>::serves(boxes.reach)) {
        NearExtremes<Extreme>::write(boxes, bound, to);
        return 0;
    }
    BoxExtremes<Extreme> extremes(boxes, bound, scratch);
    // next_row moves on by one row at each call, so the rows must be asked for once each and from
    // the top.
    for (int32_t y = 0; y < to.height; ++y)
        extremes.next_row(to.row(y));
    return 0;
}

} // namespace

// write_extremes gets Base and not name, so that filters of one family share an instance.
#define VEK_EXTREME_FILTER(name, Base, kind, Extreme)                                                        \
    VEK_OPERATOR(name, img2op, .exec = adapt<box_filter<kind, kind, write_extremes<Base, Extreme>>>,         \
                 .outspec = kind, .teardown = release_workspace)
#define VEK_RADIUS_FILTER(name, kind, Extreme)                                                               \
    int name##_config(name* self, int32_t rx, int32_t ry)                                                    \
    {                                                                                                        \
        return self->set_radii(rx, ry);                                                                      \
    }                                                                                                        \
    VEK_EXTREME_FILTER(name, BoxFilter, kind, Extreme)

VEK_RADIUS_FILTER(bwmaxop, imgspec_grey, Largest);
VEK_RADIUS_FILTER(rgbmaxop, imgspec_colour, Largest);
VEK_RADIUS_FILTER(bwminop, imgspec_grey, Smallest);
VEK_RADIUS_FILTER(rgbminop, imgspec_colour, Smallest);

VEK_EXTREME_FILTER(dilaterectop, MorphologyFilter, imgspec_grey, Largest);
VEK_EXTREME_FILTER(dilaterectrgbop, MorphologyFilter, imgspec_colour, Largest);
VEK_EXTREME_FILTER(eroderectop, MorphologyFilter, imgspec_grey, Smallest);
VEK_EXTREME_FILTER(eroderectrgbop, MorphologyFilter, imgspec_colour, Smallest);

} // namespace vek
