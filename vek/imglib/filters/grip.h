// Grip points: places that can be found again, because the picture there has contrast and bends in every
// direction. Flat areas and straight edges have none.
//
// The bend is the smaller eigenvalue of the squared matrix of second differences, averaged over the box. The
// measures of a run become grey values such that the largest is 255. A filter that was never configured
// writes black.
#pragma once

#include <vek/imglib/filters/variance.h>

namespace vek {

struct GripFilter : VarianceFilter {
    uint32_t threshold; ///< grey values up to this one become 0
    double maxvalue;    ///< the largest measure of the last run over an area that was not empty
};

/// The measure is the variance times the square of the bend.
struct bwgripop : GripFilter {};
struct rgbgripop : GripFilter {};
// These declare bwgripop_init, bwgripop_term, rgbgripop_init, rgbgripop_term.
VEK_DECLARE_OPERATOR(bwgripop);
VEK_DECLARE_OPERATOR(rgbgripop);

/// The measure is the standard deviation times the bend; but 0 if every channel reaches 255 somewhere in the
/// box, since a clipped highlight is no texture.
struct bwclipgripop : GripFilter {};
struct rgbclipgripop : GripFilter {};
// These declare bwclipgripop_init, bwclipgripop_term, rgbclipgripop_init, rgbclipgripop_term.
VEK_DECLARE_OPERATOR(bwclipgripop);
VEK_DECLARE_OPERATOR(rgbclipgripop);

/// `fraction` is the threshold as a part of 255. 0, or -1 with nothing changed unless it is from 0 to 1.
int bwgripop_config(bwgripop* self, int32_t rx, int32_t ry, double fraction);
int rgbgripop_config(rgbgripop* self, int32_t rx, int32_t ry, double fraction);
int bwclipgripop_config(bwclipgripop* self, int32_t rx, int32_t ry, double fraction);
int rgbclipgripop_config(rgbclipgripop* self, int32_t rx, int32_t ry, double fraction);

} // namespace vek
