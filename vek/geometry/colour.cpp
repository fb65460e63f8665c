#include <vek/geometry/colour.h>

namespace vek {

VEK_WIRE(rgb24, rgb24);

} // namespace vek
