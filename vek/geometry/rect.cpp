#include <vek/geometry/rect.h>

#include <algorithm>

namespace vek {

namespace {

using std::max, std::min;

template <class T>
Rect<T> normalized(const Rect<T>& r)
{
    return {min(r.left, r.right), min(r.top, r.bottom), max(r.left, r.right), max(r.top, r.bottom)};
}

template <class T>
Rect<T> collapsed(Rect<T> r)
{
    if (r.left > r.right)
        r.left = r.right = 0;
    if (r.top > r.bottom)
        r.top = r.bottom = 0;
    return r;
}

template <class T>
bool contains(const Rect<T>& outer, const Rect<T>& inner)
{
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

template <class T>
Rect<T> common(const Rect<T>& a, const Rect<T>& b)
{
    return collapsed<T>(
        {max(a.left, b.left), max(a.top, b.top), min(a.right, b.right), min(a.bottom, b.bottom)});
}

template <class T>
Rect<T> hull(const Rect<T>& a, const Rect<T>& b)
{
    return collapsed<T>(
        {min(a.left, b.left), min(a.top, b.top), max(a.right, b.right), max(a.bottom, b.bottom)});
}

} // namespace

// clang-format off
#define VEK_RECT(R)                                                                                          \
    int R##_subrect(const R* outer, const R* inner) { return contains(normalized(*outer), normalized(*inner)); } \
    R* R##_intersect(const R* a, const R* b, R* out) { return &(*out = common(*a, *b)); }                    \
    R* R##_union(const R* a, const R* b, R* out) { return &(*out = hull(*a, *b)); }                          \
    R* R##_clip(R* self, const R* clip) { return R##_intersect(self, clip, self); }                          \
    R* R##_normalize(R* self) { return &(*self = normalized(*self)); }                                       \
    VEK_WIRE(R, R)
// clang-format on

VEK_RECT(lrect);
VEK_RECT(drect);

} // namespace vek
