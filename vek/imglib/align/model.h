// Alignment models: what an aligner has learnt from a reference image, in a form that can be stored.
//
// To store one, give a table its fields with `rcrd_redef`, resize that to one record, and `save`.
#pragma once

#include <vek/data/image.h>
#include <vek/data/rcrddef.h>
#include <vek/geometry/point.h>

namespace vek {

struct img_align_mdl;

struct img_align_mdl_ops : optable {
    int (*clear)(img_align_mdl* self);

    /// `source` must be a model of the same layout.
    int (*copy)(img_align_mdl* self, const img_align_mdl* source);
    int (*isDefined)(const img_align_mdl* self);

    /// To and from the table's first record. 0, or -1 at the first field that fails; those before it are
    /// done.
    int (*save)(const img_align_mdl* self, mrcrd* table);
    int (*load)(img_align_mdl* self, const mrcrd* table);

    /// Gives the table the model's fields and no records. 0, or -1 when memory runs out.
    int (*rcrd_redef)(const img_align_mdl* self, mrcrd* table);
};

struct img_align_mdl : object {
    using Ops = img_align_mdl_ops;
    dpnt Range; ///< how far later images may be displaced, in pixels
};
VEK_DECLARE_ABSTRACT_CLASS(img_align_mdl);

/// A pattern and its place. It is defined once it has a range other than (0, 0), a position other than
/// (-1, -1) and a pattern; a new or cleared one has none of them.
struct PatternModel : img_align_mdl {
    lpnt Pos; ///< the pattern's centre in the reference image
    image Pattern;
};

struct corr_align_mdl : PatternModel {};
struct dummy_align_mdl : PatternModel {};
VEK_DECLARE_CLASS(corr_align_mdl, img_align_mdl_ops);
VEK_DECLARE_CLASS(dummy_align_mdl, img_align_mdl_ops);

/// Each exists while a model of its class does.
VEK_DECLARE_RECORD(CorrAlignMdl);
VEK_DECLARE_RECORD(DummyAlignMdl);

/// 0, or -1 when memory runs out.
int corr_align_mdl_init(corr_align_mdl* self);
int dummy_align_mdl_init(dummy_align_mdl* self);
void corr_align_mdl_term(corr_align_mdl* self);
void dummy_align_mdl_term(dummy_align_mdl* self);

} // namespace vek
