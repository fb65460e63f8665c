// Measurements over an area, through image_analyze(): sums, means and tests for clipping.
//
// The area is cut to the image, and may come out empty. Each run replaces the results in the operator's
// fields. The 32-bit sums hold any area of up to 16,843,009 pixels.
#pragma once

#include <vek/geometry/colour.h>
#include <vek/imglib/operator.h>

namespace vek {

/// The sum of the values, and the number of pixels.
struct bwstatop : img1op {
    uint32_t sum;
    uint32_t count;
};
struct rgbstatop : img1op {
    uint32_t sumred;
    uint32_t sumgreen;
    uint32_t sumblue;
    uint32_t count;
};
// These declare bwstatop_init, bwstatop_term, rgbstatop_init, rgbstatop_term.
VEK_DECLARE_OPERATOR(bwstatop);
VEK_DECLARE_OPERATOR(rgbstatop);

/// The same with the sum of their squares.
struct bwstat2op : img1op {
    uint32_t sum;
    double sumsq;
    uint32_t count;
};
struct rgbstat2op : img1op {
    uint32_t sumred;
    double sumsqred;
    uint32_t sumgreen;
    double sumsqgreen;
    uint32_t sumblue;
    double sumsqblue;
    uint32_t count;
};
// These declare bwstat2op_init, bwstat2op_term, rgbstat2op_init, rgbstat2op_term.
VEK_DECLARE_OPERATOR(bwstat2op);
VEK_DECLARE_OPERATOR(rgbstat2op);

/// The mean colour, rounded down and exact. Black for an empty area.
struct rgbavrgop : img1op {
    rgb24 meancolor;
    double meanred;
    double meangreen;
    double meanblue;
};
// Declares rgbavrgop_init, rgbavrgop_term.
VEK_DECLARE_OPERATOR(rgbavrgop);

/// 1 if the area has a pixel whose every channel is 0 or 255, else 0.
struct bwclipop : img1op {
    bool32 clipped;
};
struct rgbclipop : img1op {
    bool32 clipped;
};
// These declare bwclipop_init, bwclipop_term, rgbclipop_init, rgbclipop_term.
VEK_DECLARE_OPERATOR(bwclipop);
VEK_DECLARE_OPERATOR(rgbclipop);

} // namespace vek
