// Correlation with a pattern, as a grey picture: 255 times the correlation coefficient of the pattern and the
// box centred on each pixel, or 0 where that is negative or either side is flat. The channels of a colour
// count together, each measured from its own mean.
//
// Where a box leaves the image, its mean and spread repeat the edge pixels but its products leave them out.
// That lowers the result, so that a match which sticks out loses to one inside.
#pragma once

#include <vek/geometry/matrix.h>
#include <vek/imglib/filters/box_filter.h>

namespace vek {

/// These take the area as a pattern. An empty area changes nothing; an even width or height gives -1.
/// `dev` is the root of the sum of the squared deviations.
struct bwcorrmskop : img1op {
    lmatrix1 mask;
    double mean;
    double dev;
};

struct rgbcorrmskop : img1op {
    lmatrix3 mask; ///< red, green, blue
    double meanR;
    double meanG;
    double meanB;
    double dev;
};

// These declare bwcorrmskop_init, bwcorrmskop_term, rgbcorrmskop_init, rgbcorrmskop_term.
VEK_DECLARE_OPERATOR(bwcorrmskop);
VEK_DECLARE_OPERATOR(rgbcorrmskop);

/// A filter that has no pattern yet gives -1.
template <class Mask>
struct CorrelationFilter : WorkingFilter {
    Mask msk;

    Reach reach() const { return Reach::of_size(msk.mask.width, msk.mask.height); }
};

struct bwcorrop : CorrelationFilter<bwcorrmskop> {};
struct rgbcorrop : CorrelationFilter<rgbcorrmskop> {};
// These declare bwcorrop_init, bwcorrop_term, rgbcorrop_init, rgbcorrop_term.
VEK_DECLARE_OPERATOR(bwcorrop);
VEK_DECLARE_OPERATOR(rgbcorrop);

/// Takes the pattern from an area of an image. 0, or -1 with the earlier pattern still in force.
int bwcorrop_config(bwcorrop* self, const image* pattern, const lrect* rect);
int rgbcorrop_config(rgbcorrop* self, const image* pattern, const lrect* rect);

} // namespace vek
