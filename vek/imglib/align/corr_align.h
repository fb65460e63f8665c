// The correlation aligner, for colour images.
//
// It learns a pattern that has texture, holds no saturated pixel and matches only once within twice the
// range, which is all that a search can meet; then it finds that pattern again, to the whole pixel. Both work
// from coarse to fine. A search covers its range only at a coarse level of a pyramid, and a few pixels around
// each of its strongest peaks at each finer one. Learning tests one candidate at every level: over the range
// at the coarsest, a few pixels around it at those between, and over twice the range at level 0.
//
// A step of learning tests five candidates at most. The two phases share a pyramid, so an offset search makes
// the next step fail. Negative sizes or levels, and a range that is negative, not finite or (0, 0), give -1:
// a model of no range would not be defined.
//
// A search fails where nothing correlates, as on a flat picture. Any other best match is reported, however
// poor: the caller decides by the score whether the part is there.
#pragma once

#include <vek/imglib/align/aligner.h>
#include <vek/imglib/align/halve.h>
#include <vek/imglib/align/maximum.h>
#include <vek/imglib/align/maximum_list.h>
#include <vek/imglib/align/pattern_correlation.h>
#include <vek/imglib/filters/grip.h>
#include <vek/imglib/pixels/convert.h>
#include <vek/imglib/pixels/statistics.h>
#include <vek/imglib/pyramid.h>

namespace vek {

enum class AlignState : uint32_t { idle, building };

struct corr_align : img_align {
    AlignState state;
    corr_align_mdl model;
    img_align_par par;
    imgpyramid imgpyr; ///< of the reference while building, of the search region while searching
    imgpyramid patpyr; ///< of the model's pattern
    rgbhalveop zoomop;
    rgbclipgripop gripop;
    rgbclipop clipop;
    rgbcpyop cpyop;
    rgbcorrop corrop;
    const prodhnd* hnd;
    bwmaxlistop maxlistop;
    list cands;        ///< the positions still to be tested, at the coarsest level and strongest first
    bwmaxcorrop maxop; ///< the best match around each peak that a search follows, the last one after it
};
VEK_DECLARE_CLASS(corr_align, img_align_ops);

/// 0; or -1 when memory runs out, or after a message if the image products are not registered (products.h).
int corr_align_init(corr_align* self, const img_align_par* par);
void corr_align_term(corr_align* self);

/// The operations of its table.
int __corr_align_model_build(corr_align* self, const image* reference, const dpnt* range);
int __corr_align_getModel(corr_align* self, img_align_mdl* model);
int __corr_align_setModel(corr_align* self, const img_align_mdl* model);
int __corr_align_offset_find(corr_align* self, const image* img, dpnt* offset, double* score);
int __corr_align_abort(corr_align* self);

} // namespace vek
