// The halving filter of the aligner's pyramids.
//
// A plain zoom leaves the last column and row of a level black where the level before has an odd size, as
// every pattern has. That edge would outweigh the texture in a correlation; here it becomes the mean of the
// source pixels that exist.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

/// Works on whole colour images. -1 unless the destination has half the source's size, rounded up.
struct rgbhalveop : img2op {};
// Declares rgbhalveop_init, rgbhalveop_term.
VEK_DECLARE_OPERATOR(rgbhalveop);

} // namespace vek
