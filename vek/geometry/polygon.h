// A closed polygon: a byte buffer of vertices, started and ended like any other `buf`.
#pragma once

#include <vek/geometry/point.h>
#include <vek/objects/buf.h>

namespace vek {

struct polygon : buf {};

/// Replaces the vertices. 0, or -1 with the polygon unchanged when they do not fit in memory.
int polygon_set(polygon* self, const dpnt* points, uint32_t count);

/// 1 if the outline winds around the point, 0 if not, and `on_edge` if the point lies on the outline.
int polygon_inside(const polygon* self, const dpnt* point, int on_edge);

} // namespace vek
