// Filters that copy pixels, or change their kind.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

/// The source pixel, grey or colour.
struct bwcpyop : img2op {};
struct rgbcpyop : img2op {};
VEK_DECLARE_OPERATOR(bwcpyop);
VEK_DECLARE_OPERATOR(rgbcpyop);

/// Colour to grey: (30 red + 59 green + 11 blue) / 100, rounded down.
struct rgbtobwop : img2op {};
VEK_DECLARE_OPERATOR(rgbtobwop);

} // namespace vek
