// What all filters share whose result at a pixel depends on a box around it.
//
// A box takes in pixels outside the source area as long as they are inside the image. A filter whose box has
// a negative size, or that runs out of memory, gives -1 and writes nothing.
#pragma once

#include <vek/imglib/filters/workspace.h>
#include <vek/imglib/operator.h>
#include <vek/objects/scope.h>

#include <algorithm>

namespace vek {

/// How many pixels a box has on each side of the one it belongs to.
struct Reach {
    int64_t left;
    int64_t up;
    int64_t right;
    int64_t down;

    static Reach around(int64_t rx, int64_t ry) { return {rx, ry, rx, ry}; }

    /// An even size has one pixel more after the centre than before it.
    static Reach of_size(int64_t width, int64_t height)
    {
        return {width - 1 - width / 2, height - 1 - height / 2, width / 2, height / 2};
    }

    bool valid() const { return left >= 0 && up >= 0 && right >= 0 && down >= 0; }
    int64_t width() const { return left + 1 + right; }
    int64_t height() const { return up + 1 + down; }
    double pixels() const { return static_cast<double>(width()) * static_cast<double>(height()); }
};

/// The boxes of all pixels in an area, which lies inside its image and is not empty.
struct Boxes {
    const imgdscr* img;
    lrect area;
    Reach reach;

    ptrdiff_t width() const { return area.right - area.left; }
    ptrdiff_t height() const { return area.bottom - area.top; }

    /// The part of `bound` that some box covers.
    lrect covered(const lrect& bound) const
    {
        return {static_cast<int32_t>(std::max<int64_t>(area.left - reach.left, bound.left)),
                static_cast<int32_t>(std::max<int64_t>(area.top - reach.up, bound.top)),
                static_cast<int32_t>(std::min<int64_t>(area.right + reach.right, bound.right)),
                static_cast<int32_t>(std::min<int64_t>(area.bottom + reach.down, bound.bottom))};
    }
};

/// A filter with working memory, which its class frees with `release_workspace`.
struct WorkingFilter : img2op {
    Workspace work;
};

template <class Op>
void release_workspace(Op* self)
{
    workspace_term(&self->work);
}

/// A filter whose box is 2 `rx` + 1 pixels wide and 2 `ry` + 1 high.
struct BoxFilter : WorkingFilter {
    int32_t rx;
    int32_t ry;

    Reach reach() const { return Reach::around(rx, ry); }

    int set_radii(int32_t horizontal, int32_t vertical)
    {
        rx = horizontal;
        ry = vertical;
        return 0;
    }
};

/// Checks the kinds and the box, fits the areas, and gives what `run` (self, boxes, target, scratch) gives.
/// That takes all its memory before it writes.
template <imgspec in, imgspec out, auto run>
int box_filter(typename Signature<decltype(run)>::template Param<0> self, const imgdscr* src,
               const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != in || dst->spec != out || !self->reach().valid())
        return -1;
    const Fitted fitted = fit_windows(src, srcrect, dst, dstrect);
    if (fitted.from.empty())
        return 0;
    Scratch scratch(&self->work);
    return catch_no_memory([&] {
        return run(self, Boxes{src, fitted.from.rect, self->reach()}, fitted.to, scratch);
    });
}

} // namespace vek
