// The variance of every box of an area, row after row, for the filters that measure contrast.
#pragma once

#include <vek/imglib/filters/box_sums.h>
#include <vek/imglib/filters/variance.h>

namespace vek {

/// The variances of one row's boxes, their channels added, in the filter's unit.
template <class Sum, int channels>
struct VarianceRow {
    SumRow<Sum, channels> values;
    SumRow<Sum, channels> squares;
    double scale1;
    double scale2;

    /// Exactly 0 for a flat box, however large: the squared deviations of any other add up to 2/3
    /// or more, so what lies far below that is rounding. Also 0, not NaN, while the scales are 0.
    double operator[](ptrdiff_t x) const
    {
        const double variance = squares.total(x) / scale1 - values.total_squared(x) / scale2;
        return variance * scale1 >= 0.25 ? variance : 0;
    }
};

template <class Sum, int channels>
class BoxVariances {
public:
    BoxVariances(const VarianceFilter* filter, const Boxes& boxes, Scratch& scratch)
        : filter_(filter), values_(boxes, scratch), squares_(boxes, scratch)
    {}

    VarianceRow<Sum, channels> next_row()
    {
        return {values_.next_row(), squares_.next_row(), filter_->scale1, filter_->scale2};
    }

private:
    const VarianceFilter* filter_;
    BoxSums<Sum, channels, ValueTerm> values_;
    BoxSums<Sum, channels, SquareTerm> squares_;
};

} // namespace vek
