// Sharpening: every channel is pushed away from the mean m of its box, to v + level / (100 - level) (v - m).
// The edge pixels of the image repeat where the box reaches past them. A new filter copies.
#pragma once

#include <vek/imglib/filters/box_filter.h>

namespace vek {

struct SharpenFilter : WorkingFilter {
    uint32_t rx;
    uint32_t ry;
    uint32_t level; ///< per cent

    Reach reach() const { return Reach::around(rx, ry); }
};

/// The result is rounded down. For colour it is reckoned in single precision, and may come out one lower.
struct bwsharpop : SharpenFilter {};
struct rgbsharpop : SharpenFilter {};
// These declare bwsharpop_init, bwsharpop_term, rgbsharpop_init, rgbsharpop_term.
VEK_DECLARE_OPERATOR(bwsharpop);
VEK_DECLARE_OPERATOR(rgbsharpop);

/// Always 0.
int bwsharpop_setextens(bwsharpop* self, uint32_t rx, uint32_t ry);
int rgbsharpop_setextens(rgbsharpop* self, uint32_t rx, uint32_t ry);

/// 0, or -1 with nothing changed for a level above 99.
int bwsharpop_setlevel(bwsharpop* self, uint32_t level);
int rgbsharpop_setlevel(rgbsharpop* self, uint32_t level);

} // namespace vek
