// The box mean: every channel becomes the mean of its box, rounded down. The edge pixels of the image repeat
// where the box reaches past them.
#pragma once

#include <vek/imglib/filters/box_filter.h>

namespace vek {

/// A new one has radii of 0, and so copies.
struct bwrectop : BoxFilter {};
struct rgbrectop : BoxFilter {};
// These declare bwrectop_init, bwrectop_term, rgbrectop_init, rgbrectop_term.
VEK_DECLARE_OPERATOR(bwrectop);
VEK_DECLARE_OPERATOR(rgbrectop);

/// Always 0; it is the run that refuses a negative radius.
int bwrectop_config(bwrectop* self, int32_t rx, int32_t ry);
int rgbrectop_config(rgbrectop* self, int32_t rx, int32_t ry);

} // namespace vek
