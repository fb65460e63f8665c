#include <vek/geometry/calendar.h>

namespace vek {

VEK_WIRE(ymddate, ymddate);
VEK_WIRE(hmstime, hmstime);

} // namespace vek
