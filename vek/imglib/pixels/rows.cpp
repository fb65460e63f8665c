/*
 * Moves whole lines of pixels with library calls where the bytes keep their order, and with a
 * vectorised loop where red and blue trade places.
 */
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/simd.h>

#include <cstring>

namespace vek {

namespace {

void swap_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x) {
        out[3 * x + channel_blue] = in[3 * x + channel_red];
        out[3 * x + channel_green] = in[3 * x + channel_green];
        out[3 * x + channel_red] = in[3 * x + channel_blue];
    }
}

} // namespace

void window_copy(const Source& from, const Target& to, imgspec spec)
{
    // The value of `spec` serves as the bytes per pixel; memmove allows a line to overlap its own
    // target.
    for (int32_t y = 0; y < from.height; ++y)
        std::memmove(to.row(y), from.row(y), size_t(from.width) * spec);
}

void window_fill(const Target& to, uint8_t grey)
{
    for (int32_t y = 0; y < to.height; ++y)
        std::memset(to.row(y), grey, to.width);
}

void window_fill(const Target& to, rgb24 colour)
{
    // The first line is built from the colour and is then the pattern for the others.
    std::fill_n(reinterpret_cast<rgb24*>(to.origin), to.width, colour);
    for (int32_t y = 1; y < to.height; ++y)
        std::memcpy(to.row(y), to.origin, to.width * sizeof colour);
}

void copy_swapping_red_and_blue(const uint8_t* in, uint8_t* out, ptrdiff_t width, imgspec spec)
{
    if (spec == imgspec_colour)
        vectorised<swap_row>(in, out, width);
    else
        std::memcpy(out, in, width);
}

} // namespace vek
