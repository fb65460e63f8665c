// The operation of a filter whose every pixel depends only on the source pixel at the same place.
#pragma once

#include <vek/imglib/operator.h>
#include <vek/imglib/simd.h>

namespace vek {

template <auto convert_row, class... Parameters>
void convert_rows(Source from, Target to, Parameters... parameters)
{
    for (int32_t y = 0; y < from.height; ++y)
        convert_row(from.row(y), to.row(y), from.width, parameters...);
}

/// Checks the kinds, fits the areas, and runs `convert_row` (in, out, width, parameters...) on each line.
/// The parameters are the named members of the operator.
template <class Op, imgspec in, imgspec out, auto convert_row, auto... parameters>
int row_filter(Op* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != in || dst->spec != out)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    vectorised<convert_rows<convert_row, std::decay_t<decltype(self->*parameters)>...>>(from, to,
                                                                                        self->*parameters...);
    return 0;
}

} // namespace vek
