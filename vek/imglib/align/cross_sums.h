// The costly part of a correlation: for every pixel of an area, the sum of the products of a pattern and the
// box beneath it, all channels together. Pixels outside the image count as 0. The sums are exact.
//
// The processor's dot-product instructions multiply a few neighbouring values in each 32-bit lane and add
// them up. So the image is copied into padded planes, one per channel, and the pattern is cut into words of
// as many values. One pass over those words makes a block of several rows of results in registers.
#pragma once

#include <vek/imglib/filters/box_filter.h>

namespace vek {

class CrossSums {
public:
    /// The pattern has the size of a box and the kind of the image; its lines are `pitch` bytes apart.
    CrossSums(const Boxes& boxes, const uint8_t* pattern, ptrdiff_t pitch, Scratch& scratch);

    /// The sums of the area's next row, from the top. They last until the next call.
    const double* next_row();

private:
    template <class Dot>
    void prepare(const Boxes& boxes, const uint8_t* pattern, ptrdiff_t pitch, Scratch& scratch);
    template <class Dot>
    void sum_rows();

    void (CrossSums::*sum_rows_)();
    ptrdiff_t width_;
    ptrdiff_t pitch_; ///< of the planes and of `sums_`, in elements
    ptrdiff_t y_ = 0;
    const void* planes_;
    ptrdiff_t strip_; ///< taps for each word of a pattern line
    ptrdiff_t tap_count_;
    uint32_t* offsets_; ///< for each word of the pattern, where its samples lie
    uint32_t* weights_;
    double bias_ = 0; ///< what the sums lose because the samples are made signed
    double* sums_;
};

/// The sum of the squared deviations of `count` whole numbers from their mean. It is either 0 or at least a
/// half, so anything much smaller is the rounding of a huge sum.
inline double spread(double squares, double squared_sum, double count)
{
    const double deviations = squares - squared_sum / count;
    return deviations < 0.25 ? 0 : deviations;
}

} // namespace vek
