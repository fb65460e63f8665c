// The painters: filters that copy a picture and paint a region set into the copy, region by region.
//
// The regions' coordinates are the destination's, and painting is always clipped to the area that received
// the copy. Without a set the result is -1.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/imglib/regions/regset.h>

namespace vek {

/// Grey: the value 1. Colour: the region's own.
inline constexpr uint32_t regdraw_plain = 0;

/// Grey: a random value, never 0, that depends on the label alone. Colour: the label, as in a label image.
/// Any other mode does the same.
inline constexpr uint32_t regdraw_by_label = 1;

struct RegionPainter : img2op {
    const imgregset* set;
    uint32_t mode;
};

struct bwregdrawop : RegionPainter {};
struct rgbregdrawop : RegionPainter {};
// These declare bwregdrawop_init, bwregdrawop_term, rgbregdrawop_init, rgbregdrawop_term.
VEK_DECLARE_OPERATOR(bwregdrawop);
VEK_DECLARE_OPERATOR(rgbregdrawop);

void bwregdrawop_config(bwregdrawop* self, const imgregset* set, uint32_t mode);
void rgbregdrawop_config(rgbregdrawop* self, const imgregset* set, uint32_t mode);

} // namespace vek
