/*
 * Cuts the rectangles that callers give to what lies inside the images, and fits a source and a
 * destination area to each other. Each axis is handled alone, as a span in 64-bit coordinates.
 */
#include <vek/imglib/area.h>

#include <algorithm>

namespace vek {

namespace {

/// One axis of a rectangle, wide enough to be shifted by any coordinate.
struct Span {
    int64_t begin;
    int64_t end;

    Span cut_to(Span bound) const
    {
        const Span common{std::max(begin, bound.begin), std::min(end, bound.end)};
        // Spans that do not meet would give a begin beyond the end; they become an empty span
        // instead.
        return common.begin > common.end ? Span{} : common;
    }

    Span shifted(int64_t by) const { return {begin + by, end + by}; }
};

template <int32_t lrect::*begin, int32_t lrect::*end>
void fit_axis(int32_t mode, lrect* r1, const lrect* b1, lrect* r2, const lrect* b2)
{
    const auto span = [](const lrect* r) { return Span{r->*begin, r->*end}; };
    const auto anchor = [&](Span s) { return mode == anchor_centre ? (s.begin + s.end) / 2 : s.begin; };
    const auto store = [](lrect* r, Span s) {
        r->*begin = static_cast<int32_t>(s.begin);
        r->*end = static_cast<int32_t>(s.end);
    };

    // The anchors are taken from the uncut rectangles, so that clipping does not shift one against
    // the other. Cornered, [-2, 8) and [3, 13) in bounds [0, 10) become [2, 10) and [0, 7)
    // relative to their anchors, share [2, 7), and end as [0, 5) and [5, 10).
    const int64_t anchor1 = anchor(span(r1));
    const int64_t anchor2 = anchor(span(r2));
    const Span relative1 = span(r1).cut_to(span(b1)).shifted(-anchor1);
    const Span relative2 = span(r2).cut_to(span(b2)).shifted(-anchor2);
    const Span common = relative1.cut_to(relative2);
    store(r1, common.shifted(anchor1));
    store(r2, common.shifted(anchor2));
}

} // namespace

int area_fit(int32_t mode, lrect* r1, const lrect* b1, lrect* r2, const lrect* b2)
{
    // Checked before either axis is stored, so a refusal changes nothing.
    if (mode != anchor_corner && mode != anchor_centre)
        return -1;
    fit_axis<&lrect::left, &lrect::right>(mode, r1, b1, r2, b2);
    fit_axis<&lrect::top, &lrect::bottom>(mode, r1, b1, r2, b2);
    return 0;
}

lrect area_clipped(const imgdscr* dscr, const lrect* rect)
{
    // A copy, so the clip leaves the caller's rectangle alone.
    lrect area = area_given(dscr, rect);
    const lrect whole = area_whole(dscr);
    return *lrect_clip(&area, &whole);
}

Fitted fit_windows(const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect, int32_t mode)
{
    lrect from = area_given(src, srcrect);
    lrect to = area_given(dst, dstrect);
    const lrect whole_src = area_whole(src);
    const lrect whole_dst = area_whole(dst);
    area_fit(mode, &from, &whole_src, &to, &whole_dst);
    return {{src, from}, {dst, to}};
}

} // namespace vek
