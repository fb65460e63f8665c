// Local contrast: the variance of the box around each pixel, as a grey picture. The edge pixels of the image
// repeat where the box reaches past them. A filter that was never configured writes black.
#pragma once

#include <vek/imglib/filters/box_filter.h>

namespace vek {

/// The variance that counts as 1, for one channel and for the three of a colour added.
inline constexpr double grey_variance_unit = 128 * 128;
inline constexpr double colour_variance_unit = 3 * grey_variance_unit;

struct VarianceFilter : BoxFilter {
    double scale1; ///< the unit times the pixels in a box
    double scale2; ///< the unit times their square

    int set_box(int32_t horizontal, int32_t vertical, double unit);
};

/// 255 times the variance in that unit, rounded down.
struct bwvarop : VarianceFilter {};

/// The mean variance of the channels, scaled so that the largest of the run is 255.
struct rgbvarop : VarianceFilter {
    double maxvar; ///< that largest one
};

// These declare bwvarop_init, bwvarop_term, rgbvarop_init, rgbvarop_term.
VEK_DECLARE_OPERATOR(bwvarop);
VEK_DECLARE_OPERATOR(rgbvarop);

/// Always 0; it is the run that refuses a negative radius.
int bwvarop_config(bwvarop* self, int32_t rx, int32_t ry);
int rgbvarop_config(rgbvarop* self, int32_t rx, int32_t ry);

} // namespace vek
