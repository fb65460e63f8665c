// Connected-component labelling: filters from a grey or colour image to a label image.
//
// Pixels of equal value that are joined through horizontal and vertical neighbours share a label. Labels rise
// with the raster order of the components' first pixels, but are not consecutive: one is spent on every pixel
// that differs from both its left and its upper neighbour. When they would pass `label_max`, or memory runs
// out, the result is -1 and the destination holds nothing of use.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

struct ComponentLabeller : img2op {
    bool32 twolevel;   ///< all values but 0 count as equal, and 0 is background
    bool32 background; ///< the value 0 belongs to no component, and gets the label 0
    buf table;         ///< the forest of labels; it grows only for pictures that need over 500,000
    vect stretches;    ///< the label of each stretch of equal value, in raster order
    buf starts;        ///< where the stretches start, a bit for each pixel
};

struct bwconnect4op : ComponentLabeller {};
struct rgbconnect4op : ComponentLabeller {};
// These declare bwconnect4op_init, bwconnect4op_term, rgbconnect4op_init, rgbconnect4op_term.
VEK_DECLARE_OPERATOR(bwconnect4op);
VEK_DECLARE_OPERATOR(rgbconnect4op);

/// Both give 0.
int bwconnect4op_config(bwconnect4op* self, bool32 twolevel, bool32 background);
int rgbconnect4op_config(rgbconnect4op* self, bool32 twolevel, bool32 background);

} // namespace vek
