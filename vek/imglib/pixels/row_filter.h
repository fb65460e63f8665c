// The checks and set-up that simple operators share, so that each has only its kernel to write.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/imglib/simd.h>

namespace vek {

/// The operation of a filter: checks the kinds, fits the areas, and runs `work` (self, from, to).
template <class Op, imgspec in, imgspec out, auto work>
int window_filter(Op* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != in || dst->spec != out)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    work(self, from, to);
    return 0;
}

template <auto convert_row, class... Parameters>
void convert_rows(Source from, Target to, Parameters... parameters)
{
    for (int32_t y = 0; y < from.height; ++y)
        convert_row(from.row(y), to.row(y), from.width, parameters...);
}

/// The same for a filter whose every pixel depends only on the source pixel at the same place: runs
/// `convert_row` (in, out, width, parameters...) on each line. The parameters are the named members of the
/// operator.
template <class Op, imgspec in, imgspec out, auto convert_row, auto... parameters>
int row_filter(Op* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    constexpr auto work = [](Op* op, Source from, Target to) {
        constexpr auto kernel = convert_rows<convert_row, std::decay_t<decltype(op->*parameters)>...>;
        vectorised<kernel>(from, to, op->*parameters...);
    };
    return window_filter<Op, in, out, work>(self, src, srcrect, dst, dstrect);
}

/// The operation of a measurement: checks the kind, cuts the area to the image, and runs `work` (self, area).
template <class Op, imgspec kind, auto work>
int measurement(Op* self, const imgdscr* img, const lrect* roi)
{
    if (img->spec != kind)
        return -1;
    work(self, Source(img, area_clipped(img, roi)));
    return 0;
}

} // namespace vek
