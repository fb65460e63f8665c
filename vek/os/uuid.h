// Unique identifiers, drawn from the system's random source (version 4 of RFC 4122).
#pragma once

#include <vek/objects/str.h>

namespace vek {

/// Sets `text` to a new identifier in its 36-character form. 0 or -1.
int uuid_create(str* text);

} // namespace vek
