// Measurements of the pixels that lie under regions, through image_analyze().
//
// The caller sets the operator's `region` or `set`; without one the result is -1. Only what lies inside the
// area counts.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/imglib/regions/regset.h>

namespace vek {

/// The mean is sum / count, the variance sumsq / count less the square of the mean.
struct bwregstatop : img1op {
    const imgregion* region;
    uint64_t sum;
    double sumsq;
    uint32_t count;
};
// Declares bwregstatop_init, bwregstatop_term.
VEK_DECLARE_OPERATOR(bwregstatop);

struct rgbregstatop : img1op {
    const imgregion* region;
    uint64_t sumred;
    double sumsqred;
    uint64_t sumgreen;
    double sumsqgreen;
    uint64_t sumblue;
    double sumsqblue;
    uint32_t count;
};
// Declares rgbregstatop_init, rgbregstatop_term.
VEK_DECLARE_OPERATOR(rgbregstatop);

/// Gives each region of the set the mean colour of its pixels, rounded down; black if it has none.
struct regcolorop : img1op {
    imgregset* set;
};
// Declares regcolorop_init, regcolorop_term.
VEK_DECLARE_OPERATOR(regcolorop);

} // namespace vek
