#include <vek/geometry/polygon.h>

#include <cstring>
#include <span>

namespace vek {

namespace {

double cross(const dpnt& a, const dpnt& b)
{
    return a.x * b.y - a.y * b.x;
}

double dot(const dpnt& a, const dpnt& b)
{
    return a.x * b.x + a.y * b.y;
}

} // namespace

int polygon_set(polygon* self, const dpnt* points, uint32_t count)
{
    const uint64_t size = uint64_t{count} * sizeof(dpnt);
    if (size > UINT32_MAX || buf_resize(self, size) < 0)
        return -1;
    if (size > 0)
        std::memmove(self->data, points, size);
    return 0;
}

// Counts the edges that cross the ray from the point through the first vertex, each with its direction.
int polygon_inside(const polygon* self, const dpnt* point, int on_edge)
{
    const std::span vertices(reinterpret_cast<const dpnt*>(self->data), self->size / sizeof(dpnt));
    if (vertices.empty())
        return 0;
    const auto towards = [&](const dpnt& vertex) { return dpnt{vertex.x - point->x, vertex.y - point->y}; };

    const dpnt ray = towards(vertices.front());
    int winding = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const dpnt start = towards(vertices[i]);
        const dpnt end = towards(vertices[i + 1 < vertices.size() ? i + 1 : 0]);
        const double turn = cross(start, end);
        if (end == dpnt{} || (turn == 0 && dot(start, end) < 0))
            return on_edge;

        if (turn > 0 && cross(start, ray) > 0 && cross(end, ray) <= 0)
            ++winding;
        else if (turn < 0 && cross(start, ray) <= 0 && cross(end, ray) > 0)
            --winding;
    }
    return winding != 0;
}

} // namespace vek
