// Stores whose picture is of one grey value or one colour: reading from them fills an area.
//
// They are open from the start, and refuse every save. The caller sets `width`, `height` and the value or
// colour; as long as the size is 0 they fill nothing.
#pragma once

#include <vek/geometry/colour.h>
#include <vek/imglib/store.h>

namespace vek {

struct bwconst : imgstore {
    uint8_t value;
};
struct rgbconst : imgstore {
    rgb24 color;
};
// These declare bwconst_init, bwconst_term, rgbconst_init, rgbconst_term.
VEK_DECLARE_OPERATOR(bwconst);
VEK_DECLARE_OPERATOR(rgbconst);

} // namespace vek
