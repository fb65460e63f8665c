// The grey values of an area taken as a mass: its weight, centre and spread, through image_analyze().
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

/// Coordinates are the image's. A black area has its centre in the middle, and no moments.
struct bwmomop : img1op {
    uint64_t mass; ///< the sum of the values
    double cx;     ///< the centre of gravity, with the centre of a pixel at +0.5
    double cy;
    double mxx; ///< the second central moments, not divided by the mass
    double myy;
    double mxy; ///< with its sign turned, as for a y axis that points up
};
// Declares bwmomop_init, bwmomop_term.
VEK_DECLARE_OPERATOR(bwmomop);

void bwmomop_clear(bwmomop* self);

} // namespace vek
