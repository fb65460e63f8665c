// What the inspector answers when it is triggered. The operator tells the failures apart by these.
#pragma once

#include <cstdint>

namespace cell {

enum Answer : int16_t {
    inspected = 0,   ///< and the part has been moved into place
    failed = -1,     ///< busy with another part, or the part or the axes failed
    no_pattern = -2, ///< nothing has been learnt to find the part by
    not_saved = -3,  ///< the annotated picture cannot be written
};

} // namespace cell
