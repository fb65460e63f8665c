#include <vek/geometry/point.h>

namespace vek {

VEK_WIRE(lpnt, lpnt);
VEK_WIRE(dpnt, dpnt);

} // namespace vek
