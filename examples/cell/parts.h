// The parts that come down the line. The camera draws them from this, and the operator checks the cell
// against it.
#pragma once

#include <vek/geometry/point.h>

namespace cell {

/// How far each part lies from where the reference part lay, in pixels.
inline constexpr vek::lpnt part_offsets[] = {{7, -4}, {-15, 9}, {3, 21}, {-19, -12}};

/// Every part has black holes, and a stain that is only dark.
inline constexpr uint32_t holes_per_part = 3;
inline constexpr uint8_t hole_grey = 20;
inline constexpr uint8_t stain_grey = 70;

} // namespace cell
