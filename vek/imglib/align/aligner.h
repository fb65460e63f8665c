// Aligners: they learn a model from a reference image, and then tell how far later images are displaced.
//
// Learning may take long, so it is done in short steps, between which the caller can serve its events.
#pragma once

#include <vek/imglib/align/model.h>

namespace vek {

/// What an aligner is constructed with. It keeps a copy.
struct img_align_par {
    int32_t levels; ///< how often the images are halved for the coarsest search
    int32_t hw;     ///< the pattern is 2 hw + 1 pixels wide and 2 hh + 1 high
    int32_t hh;
    double contrast;   ///< the least texture of a pattern, as `rgbclipgripop` measures it
    double uniqueness; ///< a second match above this correlation, from 0 to 1, makes a pattern ambiguous
};

struct img_align;

struct img_align_ops : optable {
    /// One step of learning. 1: call again with the same image. 0: the model is built. -1: abandoned.
    int (*model_build)(img_align* self, const image* reference, const dpnt* range);

    /// Copy the model out and in. 0, or -1 when memory runs out.
    int (*getModel)(img_align* self, img_align_mdl* model);
    int (*setModel)(img_align* self, const img_align_mdl* model);

    /// 0 with the displacement in pixels and a score from 0 to 1; or -1 with neither written.
    int (*offset_find)(img_align* self, const image* img, dpnt* offset, double* score);

    /// Abandons the learning, if it is under way, and gives 0.
    int (*abort)(img_align* self);
};

struct img_align : object {
    using Ops = img_align_ops;
};
VEK_DECLARE_ABSTRACT_CLASS(img_align);

/// For trying out an aligner's callers: it never builds a model or finds an offset. Its two searches share a
/// countdown; one call in ten gives 1 (for an offset only with a defined model), the others -1.
struct dummy_align : img_align {
    uint32_t counter;
    dummy_align_mdl model;
    img_align_par par;
};
VEK_DECLARE_CLASS(dummy_align, img_align_ops);

/// 0, or -1 when memory runs out.
int dummy_align_init(dummy_align* self, const img_align_par* par);
void dummy_align_term(dummy_align* self);

} // namespace vek
