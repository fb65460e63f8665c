// A list of the strong points of a grey image that keep their distance from each other.
//
// The list is the caller's and is always in falling order of value, equal values in the order they came.
// Pixels are offered in reading order. One is dropped if its window holds a listed point that is at least as
// strong; otherwise it is listed, and the weaker points in its window go.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/objects/prodhnd.h>

namespace vek {

/// An element of such a list. Whoever takes one off the list gives it back to its handler.
struct [[gnu::packed]] bwvalpos {
    int32_t x;
    int32_t y;
    uint8_t value;
};

extern const lightspec class_bwvalposhnd;
extern const prodhnd_ops vspec_bwvalposhnd;
extern const prodhnd prodhnd_bwvalpos;

/// Unlinks a point and gives it back to `handler`.
void bwvalpos_drop(const prodhnd* handler, list* points, bwvalpos* point);

/// A run adds to what the list holds. It gives -1 without a list, and when memory runs out; the points listed
/// until then stay.
struct bwmaxlistop : img1op {
    const prodhnd* hnd;
    list* outlist;
    uint8_t threshold; ///< only pixels above it are offered
    int32_t rx;        ///< the window of (x, y) runs from x - rx up to, but without, x + rx
    int32_t ry;
    uint32_t maxCount; ///< the weakest points beyond this many go
    bool32 weighted;   ///< values fall off from the area's centre, to a half at its edge
};
// Declares bwmaxlistop_term.
VEK_DECLARE_OPERATOR_CLASS(bwmaxlistop);

/// 0, or -1 unless the handler is named "bwvalpos".
int bwmaxlistop_init(bwmaxlistop* self, const prodhnd* handler);

/// Always 0.
int bwmaxlistop_config(bwmaxlistop* self, list* points, uint8_t threshold, int32_t rx, int32_t ry,
                       uint32_t max_count, bool32 weighted);

} // namespace vek
