// Scaling a colour area to the size of the destination area, by any factor.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

/// Takes the nearest pixel. The factors come from the rectangles as they are given: a sample outside the
/// source is taken from its edge, and a pixel outside the destination is skipped.
struct imgscale : img2op {};
// Declares imgscale_init, imgscale_term.
VEK_DECLARE_OPERATOR(imgscale);

/// Cuts both rectangles to their images; if one comes out empty, it says so and does nothing. An area that
/// shrinks in both directions is averaged. Any other is interpolated or sampled, as `quality` says.
struct imgfscale : img2op {
    int16_t quality;
};
// Declares imgfscale_init, imgfscale_term.
VEK_DECLARE_OPERATOR(imgfscale);

/// The quality that interpolates. Every other one samples, as does a new operator.
inline constexpr int16_t imgfscale_bilinear = 1;

void imgfscale_set_quality(imgfscale* self, int32_t quality);

} // namespace vek
