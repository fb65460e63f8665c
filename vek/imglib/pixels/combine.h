// Filters that combine their operands pixel by pixel, through image_mfilter().
//
// The source's own pixels are not read: it only gives the size of the area, and of a new destination. All
// images must be of the filter's kind. The destination may be one of the operands.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

// These take exactly two operands, a and b, whose rectangles have the size of the source's; else -1. Where
// rectangles reach outside their images, they work on what all four have in common.

/// a + b, at most 255.
struct bwaddop : img2mop {};
struct rgbaddop : img2mop {};
// These declare bwaddop_init, bwaddop_term, rgbaddop_init, rgbaddop_term.
VEK_DECLARE_OPERATOR(bwaddop);
VEK_DECLARE_OPERATOR(rgbaddop);

/// a - b, at least 0.
struct bwsubop : img2mop {};
struct rgbsubop : img2mop {};
// These declare bwsubop_init, bwsubop_term, rgbsubop_init, rgbsubop_term.
VEK_DECLARE_OPERATOR(bwsubop);
VEK_DECLARE_OPERATOR(rgbsubop);

/// 1 where exactly one of a and b is non-zero, else 0.
struct bwexorop : img2mop {};
// Declares bwexorop_init, bwexorop_term.
VEK_DECLARE_OPERATOR(bwexorop);

/// The mean of one or more colour operands, rounded to the nearest. Each needs a rectangle that lies inside
/// its image and has the size of the fitted area; else -1.
struct rgbmidop : img2mop {
    vect acc; ///< the sums of one line
};
// Declares rgbmidop_init, rgbmidop_term.
VEK_DECLARE_OPERATOR(rgbmidop);

} // namespace vek
