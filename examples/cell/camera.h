// A camera without hardware: it draws what it would see.
#pragma once

#include <vek/data/image.h>
#include <vek/geometry/point.h>

namespace cell {

/// A colour picture of a part that lies `offset` from the middle of the belt. 0, or -1 when memory runs out.
int take_picture(vek::image* picture, vek::lpnt offset);

} // namespace cell
