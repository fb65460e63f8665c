// The small pieces that the pixel operators and the stores build their loops from.
#pragma once

#include <vek/geometry/colour.h>
#include <vek/imglib/area.h>

#include <algorithm>

namespace vek {

/// Where the channels lie in a colour pixel.
inline constexpr int channel_blue = 0;
inline constexpr int channel_green = 1;
inline constexpr int channel_red = 2;

/// The values that one channel can take.
inline constexpr int channel_values = 256;
inline constexpr int channel_max = channel_values - 1;

/// Cuts [0, length) into runs of at most `limit` and calls `work` (first, count) for each. Narrow sums fill
/// more lanes of a vector than wide ones; this is what keeps them from overflowing.
void for_each_run(ptrdiff_t length, ptrdiff_t limit, auto&& work)
{
    for (ptrdiff_t first = 0; first < length; first += limit)
        work(first, std::min(limit, length - first));
}

/// Writes the mean of a block of a window, rounded down, to one pixel. The block must not be empty.
template <imgspec kind>
void average_block(const Source& from, const Rect<ptrdiff_t>& block, uint8_t* out)
{
    uint64_t sums[kind] = {};
    for (ptrdiff_t y = block.top; y < block.bottom; ++y)
        for (ptrdiff_t x = block.left; x < block.right; ++x)
            for (int channel = 0; channel < kind; ++channel)
                sums[channel] += from.row(y)[kind * x + channel];
    const uint64_t count = (block.right - block.left) * (block.bottom - block.top);
    for (int channel = 0; channel < kind; ++channel)
        out[channel] = sums[channel] / count; // NOLINT(clang-analyzer-core.DivideZero): not empty
}

/// Copies the pixels of one window into another of the same size.
void window_copy(const Source& from, const Target& to, imgspec spec);

void window_fill(const Target& to, uint8_t grey);
void window_fill(const Target& to, rgb24 colour);

/// Copies a line of grey or colour pixels to or from a layout that has red first. The two must not overlap.
void copy_swapping_red_and_blue(const uint8_t* in, uint8_t* out, ptrdiff_t width, imgspec spec);

} // namespace vek
