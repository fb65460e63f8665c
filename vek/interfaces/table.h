// The interfaces that the library carries between processes, as the argument of the system module `ifacetbl`.
#pragma once

#include <vek/broker/client/ifacereg.h>

namespace vek {

extern ifacehnd ifacehnd_tbl[];

} // namespace vek
