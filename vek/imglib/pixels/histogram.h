// Histograms of an area, through image_analyze(), and the figures that describe a histogram.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

/// How often each value occurs. Each run starts from zero; an empty area gives -1 and leaves the counts.
struct bwhistop : img1op {
    uint32_t hist[256];
};
struct rgbhistop : img1op {
    uint32_t histred[256];
    uint32_t histgreen[256];
    uint32_t histblue[256];
};
// These declare bwhistop_init, bwhistop_term, rgbhistop_init, rgbhistop_term.
VEK_DECLARE_OPERATOR(bwhistop);
VEK_DECLARE_OPERATOR(rgbhistop);

void bwhistop_clear(bwhistop* self);
void rgbhistop_clear(rgbhistop* self);

struct histeval {
    uint32_t maxcount;
    uint32_t mincount;
    uint8_t last;   ///< the highest value that occurs
    uint8_t first;  ///< the lowest
    uint8_t median; ///< the middle sample, or the mean of the middle two, rounded down
    double mean;
    double meansq; ///< the mean of the squared values
    double stddev;
};

/// Evaluates the counts of the values 0 to n - 1. A histogram without samples gives all zeros. The three
/// byte-sized figures need n to be at most 256.
void hist_evaluate(const uint32_t* hist, int32_t n, histeval* out);

} // namespace vek
