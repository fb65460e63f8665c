// Shrinking by whole factors: each destination pixel is the mean of a block of source pixels, rounded down.
//
// The factors are the quotients of the two rectangles' sides, taken before either is cut to its image. What
// is left over of the source is not used. An empty rectangle does nothing; a destination that is wider or
// higher than the source gives -1.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

struct bwzoomop : img2op {};
struct rgbzoomop : img2op {};
// These declare bwzoomop_init, bwzoomop_term, rgbzoomop_init, rgbzoomop_term.
VEK_DECLARE_OPERATOR(bwzoomop);
VEK_DECLARE_OPERATOR(rgbzoomop);

} // namespace vek
