// Split-and-merge segmentation of a grey or colour image.
//
// A block is split into quadrants until its variance is small enough; these leaves are numbered from 0. Once
// a block's quadrants are done, the regions that face each other across its two seams are merged wherever
// their joint variance stays below a threshold. The variance of colours is the sum over the channels. More
// than 500,000 leaves give -1, and the destination then holds nothing of use.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

struct SplitMerge : img2op {
    float max_variance;
    float variance_factor; ///< the threshold is `max_variance` and this times the smaller variance of the two
    uint32_t min_size;
    int32_t region_count; ///< the leaves of the last run
    buf regions;
};

/// Paints each region in its mean grey, rounded down. `min_size` is not used.
struct bwsplitmergeop : SplitMerge {
    image leaves; ///< the number of each pixel's leaf, for which a grey destination has no room
};
// Declares bwsplitmergeop_init, bwsplitmergeop_term.
VEK_DECLARE_OPERATOR(bwsplitmergeop);

/// Writes a label image, in which a region has the number of one of its leaves. That may be 0, which is also
/// what regions of at most `min_size` pixels get.
struct rgbsplitmergeop : SplitMerge {};
// Declares rgbsplitmergeop_init, rgbsplitmergeop_term.
VEK_DECLARE_OPERATOR(rgbsplitmergeop);

/// The defaults are 200 for grey and 100 for colour, 1, and 625. Both give 0.
int bwsplitmergeop_config(bwsplitmergeop* self, float max_variance, float variance_factor, uint32_t min_size);
int rgbsplitmergeop_config(rgbsplitmergeop* self, float max_variance, float variance_factor,
                           uint32_t min_size);

} // namespace vek
