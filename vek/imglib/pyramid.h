// An image pyramid: a picture (level 0) and ever smaller copies, each made from the one before by a halving
// filter of the caller's choice, usually a zoom.
//
// Levels are made on demand and in order, so there are no gaps. They are shared with callers, never copied,
// and outlive the pyramid in the callers' handles. An odd side is rounded up; its last line or column is
// black.
#pragma once

#include <vek/geometry/point.h>
#include <vek/imglib/operator.h>
#include <vek/objects/objctreg.h>

namespace vek {

/// One level, keyed by its number.
struct imgpyrlvl : objct {
    image img;
};

VEK_DECLARE_CLASS(imgpyrlvl, objct_ops);
VEK_DECLARE_PRODUCT(imgpyrlvl);

struct imgpyramid {
    objctreg levels;
    img2op* op; ///< the halving filter; it stays the caller's
};

/// 0, or -1 after a message if the product "imgpyrlvl" is not registered (products.h).
int imgpyramid_init(imgpyramid* self);

/// Both drop every level and the filter, and give 0.
int imgpyramid_term(imgpyramid* self);
int imgpyramid_clear(imgpyramid* self);

/// Starts afresh with `base` as level 0. 0, or -1 when memory runs out.
int imgpyramid_set(imgpyramid* self, const image* base, img2op* op);

/// Makes the missing levels up to `last`. Gives 1 for success, 0 if a level cannot be made (those before it
/// stay), and -1 if there is no level 0.
int imgpyramid_calculate(imgpyramid* self, int32_t last);

/// Makes `out` share a level's image. 0, or -1 with `out` unchanged if there is no such level.
int imgpyramid_get(imgpyramid* self, int32_t level, image* out);

/// 0 for a missing level.
uint32_t imgpyramid_width(imgpyramid* self, int32_t level);
uint32_t imgpyramid_height(imgpyramid* self, int32_t level);

/// Scales a point by the ratio of the two levels' sizes, truncating. A missing or empty level `from` leaves
/// it as it is. Gives 0.
int imgpyramid_lpnt_transform(imgpyramid* self, int32_t from, const lpnt* in, int32_t to, lpnt* out);

} // namespace vek
