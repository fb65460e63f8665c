// The part of an image that an operator works on.
//
// Callers name areas by rectangles, which may reach outside the image or be null for all of it. Operators
// turn them into windows first; a window lies wholly inside its image, so that the loops behind need no
// checks.
#pragma once

#include <vek/data/image.h>
#include <vek/geometry/rect.h>

#include <cstddef>

namespace vek {

/// The point of a rectangle that stays put when two are fitted to each other.
inline constexpr int32_t anchor_corner = 0;
inline constexpr int32_t anchor_centre = 1;

/// Makes `r1` and `r2` the largest rectangles of equal size inside `b1` and `b2` that keep their places
/// relative to their anchors. They may come out empty. 0, or -1 with nothing changed for an unknown mode.
int area_fit(int32_t mode, lrect* r1, const lrect* b1, lrect* r2, const lrect* b2);

inline lrect area_whole(const imgdscr* dscr)
{
    return {0, 0, static_cast<int32_t>(dscr->width), static_cast<int32_t>(dscr->height)};
}

/// The rectangle as given, or the whole image for null.
inline lrect area_given(const imgdscr* dscr, const lrect* rect)
{
    return rect ? *rect : area_whole(dscr);
}

/// The same, cut to the image.
lrect area_clipped(const imgdscr* dscr, const lrect* rect);

inline bool area_empty(const lrect& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

/// Pixels inside an image, addressed from the window's own top-left corner.
template <class Byte>
struct BasicWindow {
    Byte* origin;
    ptrdiff_t pitch;
    int32_t width;
    int32_t height;
    lrect rect; ///< where it lies in the image

    BasicWindow(const imgdscr* dscr, const lrect& inside)
        : origin(area_empty(inside) ? nullptr
                                    : dscr->pixels + ptrdiff_t{inside.top} * dscr->pitch +
                                          ptrdiff_t{inside.left} * dscr->spec),
          pitch(dscr->pitch), width(origin ? inside.right - inside.left : 0),
          height(origin ? inside.bottom - inside.top : 0), rect(inside)
    {}

    bool empty() const { return !origin; }
    Byte* row(ptrdiff_t y) const { return origin + y * pitch; }
};

using Source = BasicWindow<const uint8_t>;
using Target = BasicWindow<uint8_t>;

/// A filter's two windows, of equal size.
struct Fitted {
    Source from;
    Target to;
};

Fitted fit_windows(const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect,
                   int32_t mode = anchor_corner);

} // namespace vek
