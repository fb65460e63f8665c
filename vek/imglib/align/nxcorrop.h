// Normalised cross-correlation of a grey image with a grey template, as an image of doubles.
#pragma once

#include <vek/imglib/filters/workspace.h>
#include <vek/imglib/operator.h>

namespace vek {

/// The one operand is the template, taken whole. There is a result for each position at which it lies inside
/// the source area; the destination area must have exactly that size, and both must lie inside their images.
/// A perfect match of n pixels gives (n - 1) / n, and a flat window or template gives NaN.
struct nxcorrop : img2mop {
    Workspace work;
};
// Declares nxcorrop_init, nxcorrop_term.
VEK_DECLARE_OPERATOR(nxcorrop);

} // namespace vek
