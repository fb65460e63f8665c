// Rectangles, given by two corners. Their layout in memory is their wire form.
//
// In an image a rectangle is half-open: `right` and `bottom` lie outside it. Where an intersection leaves
// nothing of an axis, both of that axis's edges become 0; edges that merely touch stay where they are.
#pragma once

#include <vek/objects/serport.h>

namespace vek {

template <class T>
struct Rect {
    T left;
    T top;
    T right;
    T bottom;

    friend bool operator==(const Rect&, const Rect&) = default;
};

using lrect = Rect<int32_t>;
using drect = Rect<double>;

template <class T>
struct Wire<Rect<T>> : RawWire<Rect<T>> {};

// These declare lrect_push, lrect_pull, lrect_pushv, lrect_pullv, drect_push, drect_pull, drect_pushv,
// drect_pullv.
VEK_DECLARE_WIRE(lrect, lrect);
VEK_DECLARE_WIRE(drect, drect);

/// 1 if `inner` lies within `outer`, shared edges included. Either may have its corners in any order.
int lrect_subrect(const lrect* outer, const lrect* inner);
int drect_subrect(const drect* outer, const drect* inner);

/// These give `out`, which may be one of the inputs. The inputs are taken as they are, not normalised.
lrect* lrect_intersect(const lrect* a, const lrect* b, lrect* out);
drect* drect_intersect(const drect* a, const drect* b, drect* out);
lrect* lrect_union(const lrect* a, const lrect* b, lrect* out);
drect* drect_union(const drect* a, const drect* b, drect* out);

/// Intersects in place and gives `self`.
lrect* lrect_clip(lrect* self, const lrect* clip);
drect* drect_clip(drect* self, const drect* clip);

/// Orders the corners so that left <= right and top <= bottom, and gives `self`.
lrect* lrect_normalize(lrect* self);
drect* drect_normalize(drect* self);

} // namespace vek
