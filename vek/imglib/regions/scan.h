// The label scanners, which turn a grey or colour label image into a region set through image_analyze().
//
// A scan replaces the set's regions and gives it the size of the image. All pixels of one label make one
// region, connected or not, and the regions come in the raster order of their first pixels. It gives -1 if
// there is no set, or when memory runs out; then the set may hold some of the regions.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/imglib/regions/regset.h>

namespace vek {

struct RegionScanner : img1op {
    imgregset* set;
};

struct bwregionop : RegionScanner {};
struct rgbregionop : RegionScanner {};
// These declare bwregionop_init, bwregionop_term, rgbregionop_init, rgbregionop_term.
VEK_DECLARE_OPERATOR(bwregionop);
VEK_DECLARE_OPERATOR(rgbregionop);

/// Both give 0.
int bwregionop_config(bwregionop* self, imgregset* set);
int rgbregionop_config(rgbregionop* self, imgregset* set);

} // namespace vek
