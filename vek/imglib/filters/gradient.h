// The size of the gradient, as a grey picture: the root mean square of a horizontal and a vertical slope.
//
// A slope is half the difference of the two neighbours, rounded towards zero. Only the source area counts:
// at its border a slope is the difference to the one neighbour there is.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

struct bwgradop : img2op {};

/// A slope is the length of the channels' slopes over the root of 2, rounded down and no more than 255.
struct rgbgradop : img2op {};

// These declare bwgradop_init, bwgradop_term, rgbgradop_init, rgbgradop_term.
VEK_DECLARE_OPERATOR(bwgradop);
VEK_DECLARE_OPERATOR(rgbgradop);

} // namespace vek
