// Maximum and minimum filters, and dilation and erosion by a rectangle: every channel becomes the extreme of
// its box. The two families differ in how the box is given and in where it is cut.
#pragma once

#include <vek/imglib/filters/box_filter.h>

namespace vek {

/// The box is cut at the image. A new one has radii of 0, and so copies.
struct bwmaxop : BoxFilter {};
struct rgbmaxop : BoxFilter {};
struct bwminop : BoxFilter {};
struct rgbminop : BoxFilter {};
// These declare bwmaxop_init, bwmaxop_term, rgbmaxop_init, rgbmaxop_term, bwminop_init, bwminop_term,
// rgbminop_init, rgbminop_term.
VEK_DECLARE_OPERATOR(bwmaxop);
VEK_DECLARE_OPERATOR(rgbmaxop);
VEK_DECLARE_OPERATOR(bwminop);
VEK_DECLARE_OPERATOR(rgbminop);

/// Always 0; it is the run that refuses a negative radius.
int bwmaxop_config(bwmaxop* self, int32_t rx, int32_t ry);
int rgbmaxop_config(rgbmaxop* self, int32_t rx, int32_t ry);
int bwminop_config(bwminop* self, int32_t rx, int32_t ry);
int rgbminop_config(rgbminop* self, int32_t rx, int32_t ry);

/// The box is cut at the source area. The caller stores its size, which must be positive; an even size has
/// one pixel more after the centre than before it.
struct MorphologyFilter : WorkingFilter {
    int32_t width;
    int32_t height;

    Reach reach() const { return Reach::of_size(width, height); }
};

struct dilaterectop : MorphologyFilter {};
struct dilaterectrgbop : MorphologyFilter {};
struct eroderectop : MorphologyFilter {};
struct eroderectrgbop : MorphologyFilter {};
// These declare dilaterectop_init, dilaterectop_term, dilaterectrgbop_init, dilaterectrgbop_term,
// eroderectop_init, eroderectop_term, eroderectrgbop_init, eroderectrgbop_term.
VEK_DECLARE_OPERATOR(dilaterectop);
VEK_DECLARE_OPERATOR(dilaterectrgbop);
VEK_DECLARE_OPERATOR(eroderectop);
VEK_DECLARE_OPERATOR(eroderectrgbop);

} // namespace vek
