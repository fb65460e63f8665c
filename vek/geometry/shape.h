// Plane shapes: the point, the line segment, the rotated rectangle and the ellipse.
//
// An outline is walked with `_first` and `_next`, which give 1 and a point, or 0 at the end. A shape keeps
// the position of its one walk; at position 0, `_next` gives the first point too.
#pragma once

#include <vek/geometry/point.h>

namespace vek {

double geo_pnt_distance(const dpnt* a, const dpnt* b);

/// Reflects the point through `centre`.
void geo_pnt_mirror_pnt(dpnt* self, const dpnt* centre);

int geo_pnt_first(const dpnt* self, dpnt* out);
int geo_pnt_next(const dpnt* self, dpnt* out);

struct geo_line {
    double x1;
    double y1;
    double x2;
    double y2;
    uint32_t position;
};

int geo_line_first(geo_line* self, dpnt* out);
int geo_line_next(geo_line* self, dpnt* out);
void geo_line_mirror_pnt(geo_line* self, const dpnt* centre);

/// Scales the segment about its midpoint.
void geo_line_scale_xy(geo_line* self, double x_scale, double y_scale);

/// 1 if the point is one of the ends, or lies between them within the rounding of a double. Else 0.
int geo_line_is_inside(const geo_line* self, const dpnt* point);

struct geo_rect {
    double x; ///< of the centre
    double y;
    double width;
    double height;
    double angle; ///< in radians
    uint32_t position;
};

/// The outline is closed: the four corners, then the first again.
int geo_rect_first(geo_rect* self, dpnt* out);
int geo_rect_next(geo_rect* self, dpnt* out);

/// The bounds of the corners.
double geo_rect_left(const geo_rect* self);
double geo_rect_top(const geo_rect* self);
double geo_rect_right(const geo_rect* self);
double geo_rect_bottom(const geo_rect* self);

struct geo_ellipse {
    double x; ///< of the centre
    double y;
    double half_axis; ///< in both directions
};

double geo_ellipse_left(const geo_ellipse* self);
double geo_ellipse_top(const geo_ellipse* self);
double geo_ellipse_right(const geo_ellipse* self);
double geo_ellipse_bottom(const geo_ellipse* self);

} // namespace vek
