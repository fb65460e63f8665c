// The largest value of an area, and where it first occurs in reading order. The area is cut to the image.
// If nothing exceeds the start value, that is the result, at (0, 0).
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

template <class Pixel>
struct MaximumSearch : img1op {
    Pixel value;
    int32_t x;
    int32_t y;
};

/// For doubles. It starts from the smallest positive normal number, and passes over NaN.
struct maxcorrop : MaximumSearch<double> {};

/// For grey values. It starts from 0.
struct bwmaxcorrop : MaximumSearch<uint8_t> {};

// These declare maxcorrop_init, maxcorrop_term, bwmaxcorrop_init, bwmaxcorrop_term.
VEK_DECLARE_OPERATOR(maxcorrop);
VEK_DECLARE_OPERATOR(bwmaxcorrop);

} // namespace vek
