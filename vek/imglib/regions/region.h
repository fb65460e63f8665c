// The region: a set of pixels, held as horizontal runs.
//
// The runs are sorted by row and then by column, and those of one row neither overlap nor touch, so a set of
// pixels has exactly one form. Whatever changes a run forgets the region's features. Regions need the
// products of products.h. Unless a function says otherwise it gives 0, or -1 when memory runs out.
#pragma once

#include <vek/geometry/colour.h>
#include <vek/geometry/point.h>
#include <vek/geometry/rect.h>
#include <vek/imglib/regions/plain_value.h>
#include <vek/objects/assoc.h>
#include <vek/objects/objcthnd.h>

#include <algorithm>

namespace vek {

struct imgregionfeat;

/// Neighbouring pixels of one row. Both `x1` and `x2` belong to it.
struct imgrunlength {
    int32_t y;
    int32_t x1;
    int32_t x2;

    int64_t length() const { return int64_t{x2} + 1 - x1; }

    friend bool operator==(const imgrunlength&, const imgrunlength&) = default;
};
// Declares imgrunlength_init, imgrunlength_term, imgrunlength_clear, imgrunlength_copy.
VEK_DECLARE_PLAIN_VALUE(imgrunlength);

struct imgregion : objct {
    assctxt as_reference; ///< the matches that use it so
    assctxt as_compared;
    assctxt as_added; ///< the match sets that list it so
    assctxt as_removed;
    const prodhnd* run_handler;
    list runs;
    const prodhnd* feature_handler;
    imgregionfeat* features; ///< a cache, which the queries of regionfeat.h fill even for a constant region
    rgb24 color;
};
VEK_DECLARE_CLASS(imgregion, objct_ops);

/// Regions under their labels, as a region set keeps them.
VEK_DECLARE_PRODUCT(imgregion);

/// An empty, black region. -1 also if the products are not registered.
int imgregion_init(imgregion* self);
void imgregion_term(imgregion* self);

/// Makes it empty and black.
void imgregion_clear(imgregion* self);

/// Copies runs, features and colour. A failure leaves the runs copied so far.
int imgregion_copy(imgregion* self, const imgregion* source);

/// 1 if the pixel belongs to the region, else 0.
int imgregion_is_inside(const imgregion* self, int32_t x, int32_t y);

/// Add or remove the pixels from `x1` to `x2` of a row, which are none if `x2` is the smaller. A failure
/// changes nothing. Adding in raster order takes constant time.
int imgregion_segment_add(imgregion* self, int32_t y, int32_t x1, int32_t x2);
int imgregion_segment_remove(imgregion* self, int32_t y, int32_t x1, int32_t x2);

/// Adds to `out` every pixel that lies in exactly one of the two. -1 also unless `out` is a third region.
int imgregion_xor(const imgregion* a, const imgregion* b, imgregion* out);

/// Moves the region by whole pixels, halves rounded up. 0, or -1 with the region unchanged when a rounded
/// offset is no whole number of 32 bits (NaN and infinity included), or a coordinate would leave 32 bits.
int imgregion_shift(imgregion* self, const dpnt* offset);

/// The runs in their order, for a range-for.
inline auto imgregion_runs(const imgregion* self)
{
    return elements<const imgrunlength>(self->runs);
}

/// Calls `visit` (y, begin, end) for what lies inside `area` of each run. `end` is beyond the last column.
void imgregion_clipped_runs(const imgregion* self, const lrect& area, auto&& visit)
{
    for (const imgrunlength* run : imgregion_runs(self)) {
        if (run->y >= area.bottom)
            break;
        const ptrdiff_t begin = std::max(run->x1, area.left);
        const ptrdiff_t end = std::min<ptrdiff_t>(ptrdiff_t{run->x2} + 1, area.right);
        if (run->y >= area.top && begin < end)
            visit(run->y, begin, end);
    }
}

} // namespace vek
