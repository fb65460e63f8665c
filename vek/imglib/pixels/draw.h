// Filters that copy a colour picture and draw into the copy.
//
// Coordinates are the destination's, and may lie anywhere: drawing is clipped to the area that received the
// copy. The configuration functions give 0.
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/geometry/colour.h>
#include <vek/geometry/point.h>
#include <vek/imglib/operator.h>

namespace vek {

/// A straight line, both ends included.
struct drawlineop : img2op {
    lpnt p1;
    lpnt p2;
    rgb24 color;
};
// Declares drawlineop_init, drawlineop_term.
VEK_DECLARE_OPERATOR(drawlineop);

int drawlineop_config(drawlineop* self, const lpnt* start, const lpnt* end, const rgb24* color);

/// The outline through a rectangle's four corners, so its right and bottom edges are drawn too.
struct drawrectop : img2op {
    lrect r;
    rgb24 color;
};
// Declares drawrectop_init, drawrectop_term.
VEK_DECLARE_OPERATOR(drawrectop);

/// The corners may come in any order. The colour is 0xRRGGBB.
int drawrectop_config(drawrectop* self, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);

/// One line for each record, from its fields "Start", "End" (lpnt) and "Color" (rgb24). Where a field is
/// missing, the operator's own value stands.
struct drawmultilineop : img2op {
    lpnt p1;
    lpnt p2;
    rgb24 color;
    mrcrd lines;
};
// Declares drawmultilineop_init, drawmultilineop_term.
VEK_DECLARE_OPERATOR(drawmultilineop);

/// Shares the records.
int drawmultilineop_config(drawmultilineop* self, const mrcrd* lines);

} // namespace vek
