// A conversion between two coordinate systems: on each axis a scale, then an offset.
// Of a rectangle only the centre is converted; its width and height stay.
#pragma once

#include <vek/geometry/point.h>
#include <vek/geometry/rect.h>

namespace vek {

struct coconv {
    double x_scale;
    double x_offset;
    double y_scale;
    double y_offset;
};

void coconv_dpnt_norm(const coconv* self, dpnt* point);
void coconv_drect_norm(const coconv* self, drect* rect);

/// The way back. If either scale is 0 there is none, and nothing moves. Both give their second argument.
dpnt* coconv_dpnt_inv(const coconv* self, dpnt* point);
drect* coconv_drect_inv(const coconv* self, drect* rect);

} // namespace vek
