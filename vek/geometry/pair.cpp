#include <vek/geometry/pair.h>

namespace vek {

VEK_WIRE(spair, spair);
VEK_WIRE(lpair, lpair);
VEK_WIRE(dpair, dpair);

} // namespace vek
