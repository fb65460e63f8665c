/*
 * Measures, mirrors and scales plane shapes and walks their outlines. Each step of a line or
 * rectangle walk rebuilds the outline from the current fields and takes the point at the stored
 * position, so changing a shape halfway changes the points still to come. The rectangle's corners
 * and bounds both derive from the same two rotated half axes.
 */
#include <vek/geometry/shape.h>
#include <vek/objects/number.h>

#include <span>

namespace vek {

namespace {

int step(std::span<const dpnt> outline, uint32_t& position, dpnt* out)
{
    // At the end neither `out` nor `position` changes, so further calls keep giving 0 until the
    // position is reset.
    if (position >= outline.size())
        return 0;
    *out = outline[position++];
    return 1;
}

double mirrored(double value, double centre)
{
    return 2 * centre - value;
}

void scale_about_middle(double& a, double& b, double scale)
{
    // Taken before either end moves, as both need it. Ends 2 and 6 with scale 0.5 have the middle
    // 4 and become 3 and 5.
    const double middle = (a + b) * 0.5;
    a = (a - middle) * scale + middle;
    b = (b - middle) * scale + middle;
}

bool is_beyond(double value, double a, double b)
{
    return value < std::min(a, b) || value > std::max(a, b);
}

/// Half a rectangle's width (u) and half its height (v), each along its rotated axis.
struct HalfAxes {
    dpnt u;
    dpnt v;
};

HalfAxes half_axes(const geo_rect* self)
{
    const double cosine = std::cos(self->angle);
    const double sine = std::sin(self->angle);
    // Width 4 and height 2 give u = (2, 0) and v = (0, 1) at angle 0, and u = (0, 2) and v = (-1,
    // 0) after a quarter turn.
    return {{self->width / 2 * cosine, self->width / 2 * sine},
            {-self->height / 2 * sine, self->height / 2 * cosine}};
}

/// How far the corners reach from the centre.
dpnt reach(const geo_rect* self)
{
    const auto [u, v] = half_axes(self);
    // The corners lie at plus or minus u plus or minus v. Opposite ones differ only in sign, so
    // two absolute values cover all four.
    return {std::max(std::abs(u.x + v.x), std::abs(u.x - v.x)),
            std::max(std::abs(u.y + v.y), std::abs(u.y - v.y))};
}

} // namespace

double geo_pnt_distance(const dpnt* a, const dpnt* b)
{
    const double dx = a->x - b->x;
    const double dy = a->y - b->y;
    return std::sqrt(dx * dx + dy * dy);
}

void geo_pnt_mirror_pnt(dpnt* self, const dpnt* centre)
{
    *self = {mirrored(self->x, centre->x), mirrored(self->y, centre->y)};
}

int geo_pnt_first(const dpnt* self, dpnt* out)
{
    *out = *self;
    return 1;
}

int geo_pnt_next(const dpnt*, dpnt*)
{
    // A point stores no position, so its walk has to begin with `geo_pnt_first`.
    return 0;
}

int geo_line_first(geo_line* self, dpnt* out)
{
    self->position = 0;
    return geo_line_next(self, out);
}

int geo_line_next(geo_line* self, dpnt* out)
{
    const dpnt outline[] = {{self->x1, self->y1}, {self->x2, self->y2}};
    return step(outline, self->position, out);
}

// The walk position is carried over, so a walk under way goes on with the mirrored ends.
void geo_line_mirror_pnt(geo_line* self, const dpnt* centre)
{
    *self = {mirrored(self->x1, centre->x), mirrored(self->y1, centre->y), mirrored(self->x2, centre->x),
             mirrored(self->y2, centre->y), self->position};
}

void geo_line_scale_xy(geo_line* self, double x_scale, double y_scale)
{
    scale_about_middle(self->x1, self->x2, x_scale);
    scale_about_middle(self->y1, self->y2, y_scale);
}

int geo_line_is_inside(const geo_line* self, const dpnt* point)
{
    // The line's equation can miss an end by its rounding.
    if (*point == dpnt{self->x1, self->y1} || *point == dpnt{self->x2, self->y2})
        return 1;
    // A vertical line has no slope, as x2 - x1 would be a zero divisor below; here y is held
    // between the ends instead.
    if (self->x1 == self->x2)
        return !is_beyond(point->y, self->y1, self->y2) && nearly_equal(point->x, self->x1);
    if (is_beyond(point->x, self->x1, self->x2))
        return 0;
    const double slope = (self->y2 - self->y1) / (self->x2 - self->x1);
    return nearly_equal(point->y, point->x * slope + (self->y1 - slope * self->x1));
}

int geo_rect_first(geo_rect* self, dpnt* out)
{
    self->position = 0;
    return geo_rect_next(self, out);
}

int geo_rect_next(geo_rect* self, dpnt* out)
{
    const HalfAxes axes = half_axes(self);
    const auto corner = [&](double along_u, double along_v) {
        return dpnt{self->x + along_u * axes.u.x + along_v * axes.v.x,
                    self->y + along_u * axes.u.y + along_v * axes.v.y};
    };
    // Width 4 and height 2 about (0, 0) at angle 0 give (-2, 1), (2, 1), (2, -1), (-2, -1), (-2,
    // 1).
    const dpnt outline[] = {corner(-1, 1), corner(1, 1), corner(1, -1), corner(-1, -1), corner(-1, 1)};
    return step(outline, self->position, out);
}

double geo_rect_left(const geo_rect* self)
{
    return self->x - reach(self).x;
}

double geo_rect_top(const geo_rect* self)
{
    return self->y - reach(self).y;
}

double geo_rect_right(const geo_rect* self)
{
    return self->x + reach(self).x;
}

double geo_rect_bottom(const geo_rect* self)
{
    return self->y + reach(self).y;
}

double geo_ellipse_left(const geo_ellipse* self)
{
    return self->x - self->half_axis;
}

double geo_ellipse_top(const geo_ellipse* self)
{
    return self->y - self->half_axis;
}

double geo_ellipse_right(const geo_ellipse* self)
{
    return self->x + self->half_axis;
}

double geo_ellipse_bottom(const geo_ellipse* self)
{
    return self->y + self->half_axis;
}

} // namespace vek
