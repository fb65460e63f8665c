#include <vek/geometry/coconv.h>

namespace vek {

namespace {

void convert_centre(const coconv* self, drect* rect, auto convert)
{
    const double half_width = (rect->right - rect->left) * 0.5;
    const double half_height = (rect->bottom - rect->top) * 0.5;
    dpnt centre{(rect->left + rect->right) * 0.5, (rect->top + rect->bottom) * 0.5};
    convert(self, &centre);
    *rect = {centre.x - half_width, centre.y - half_height, centre.x + half_width, centre.y + half_height};
}

} // namespace

void coconv_dpnt_norm(const coconv* self, dpnt* point)
{
    *point = {point->x * self->x_scale + self->x_offset, point->y * self->y_scale + self->y_offset};
}

dpnt* coconv_dpnt_inv(const coconv* self, dpnt* point)
{
    if (self->x_scale != 0 && self->y_scale != 0)
        *point = {(point->x - self->x_offset) / self->x_scale, (point->y - self->y_offset) / self->y_scale};
    return point;
}

void coconv_drect_norm(const coconv* self, drect* rect)
{
    convert_centre(self, rect, coconv_dpnt_norm);
}

drect* coconv_drect_inv(const coconv* self, drect* rect)
{
    convert_centre(self, rect, coconv_dpnt_inv);
    return rect;
}

} // namespace vek
