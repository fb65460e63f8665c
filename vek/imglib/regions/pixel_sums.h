// The exact sums from which the mean and the variance of grey or colour pixels follow.
#pragma once

#include <vek/data/image.h>

namespace vek {

/// The channels are in the order of a pixel's bytes.
template <imgspec kind>
struct PixelSums {
    int64_t count = 0;
    int64_t values[kind] = {};
    int64_t squares[kind] = {};

    /// Adds the pixels [begin, end) of a line.
    void add(const uint8_t* row, ptrdiff_t begin, ptrdiff_t end)
    {
        // In a local copy, which the bytes cannot alias, the sums stay in registers.
        PixelSums sums = *this;
        sums.count += end - begin;
        for (ptrdiff_t x = begin; x < end; ++x) {
            for (int channel = 0; channel < kind; ++channel) {
                const uint32_t value = row[kind * x + channel];
                sums.values[channel] += value;
                sums.squares[channel] += value * value;
            }
        }
        *this = sums;
    }
};

} // namespace vek
