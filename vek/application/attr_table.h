// The table of all attribute classes. It lives here, above the data model, because the kinds that name a
// broker port belong in it too.
#pragma once

#include <vek/data/attr.h>

namespace vek {

/// Ended by a null entry.
extern const attrspec* const attr_class_tbl[];

/// Takes one use of every class. 0, or -1 with nothing changed.
int attr_acquire();
void attr_release();

} // namespace vek
