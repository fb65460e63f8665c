// Summed-area tables, from which the sum over any box takes four look-ups.
//
// A table is an image of 32-bit words that wrap round. Entry (x, y) is the sum of the grey values left of x
// and above y. It has the size of its source, whose last row and column therefore never enter it.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

/// The table of the values, and of their squares. A destination area away from the origin builds on the row
/// above it, and for `sat2op` also on the column to its left. It then needs the source's row above, or
/// column to the left, as well: -1 if there is none.
struct satop : img2op {};
struct sat2op : img2op {};
// These declare satop_init, satop_term, sat2op_init, sat2op_term.
VEK_DECLARE_OPERATOR(satop);
VEK_DECLARE_OPERATOR(sat2op);

/// From a table to grey: the sum over a square of side `width`, divided by `width` times `height`. The result
/// lies one pixel right of and below the table's source, and is 0 where the square leaves the area. The
/// caller stores the two sizes, which must be positive.
struct satmaskop : img2op {
    int32_t width;
    int32_t height;
};
// Declares satmaskop_init, satmaskop_term.
VEK_DECLARE_OPERATOR(satmaskop);

} // namespace vek
