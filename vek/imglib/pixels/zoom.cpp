#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/zoom.h>
#include <vek/imglib/simd.h>

#include <cstring>
#include <utility>

namespace vek {

namespace {

/// Two neighbours are read as one 16-bit word, which vectorises without shuffles. The sum of its two bytes is
/// the same in either byte order.
void halve_grey_row(const uint8_t* upper, const uint8_t* lower, uint8_t* __restrict out, ptrdiff_t width)
{
    const auto pair_sum = [](const uint8_t* pair) {
        uint16_t word;
        std::memcpy(&word, pair, sizeof word);
        return (word & channel_max) + (word >> 8);
    };
    for (ptrdiff_t x = 0; x < width; ++x)
        out[x] = (pair_sum(upper + 2 * x) + pair_sum(lower + 2 * x)) / 4;
}

/// Fills `kept` with the first pixel of each pair in `pairs`, as far as it reaches.
template <class Vector, class Half, size_t... lane>
void keep_first_pixels(const Vector& pairs, Half& kept, std::index_sequence<lane...>)
{
    kept = __builtin_shufflevector(pairs, pairs, (lane / 3 * 6 + lane % 3)...);
}

/// A stride of six bytes does not vectorise. It is quicker to average the block at every pixel, and then keep
/// every other one: a vector holds a few pairs whole, and is shuffled into half a vector.
template <int bytes>
void halve_colour_row(const uint8_t* upper, const uint8_t* lower, uint8_t* __restrict out, ptrdiff_t width)
{
    constexpr ptrdiff_t run = 512;
    uint8_t means[6 * run];
    for_each_run(width, run, [&](ptrdiff_t first, ptrdiff_t count) {
        const uint8_t* a = upper + 6 * first;
        const uint8_t* b = lower + 6 * first;
        for (ptrdiff_t i = 0; i < 6 * count - 3; ++i)
            means[i] = (a[i] + a[i + 3] + b[i] + b[i + 3]) / 4;

        // Half a vector holds a byte or two more than the pixels kept, which go to the next pixel. Without a
        // byte shuffle, in the narrowest vectors, four bytes move at a time instead. The last few pixels of a
        // run move one by one.
        uint8_t* kept = out + 3 * first;
        ptrdiff_t x = 0;
        if constexpr (bytes > 16) {
            using Half = Lanes<uint8_t, bytes / 2>;
            constexpr ptrdiff_t pairs = bytes / 6;
            for (; x + pairs < count; x += pairs) {
                Lanes<uint8_t, bytes> block;
                std::memcpy(&block, means + 6 * x, bytes);
                Half half;
                keep_first_pixels(block, half, std::make_index_sequence<bytes / 2>{});
                std::memcpy(kept + 3 * x, &half, bytes / 2);
            }
        } else {
#pragma GCC unroll 8
            for (; x + 1 < count; ++x)
                std::memcpy(kept + 3 * x, means + 6 * x, 4);
        }
        for (; x < count; ++x)
            std::memcpy(kept + 3 * x, means + 6 * x, 3);
    });
}

template <imgspec kind>
struct HalveRows {
    template <int bytes>
    static void run(Source from, Target to)
    {
        for (int32_t y = 0; y < to.height; ++y) {
            const uint8_t* upper = from.row(2 * y);
            const uint8_t* lower = from.row(2 * y + 1);
            if constexpr (kind == imgspec_grey)
                halve_grey_row(upper, lower, to.row(y), to.width);
            else
                halve_colour_row<bytes>(upper, lower, to.row(y), to.width);
        }
    }
};

template <imgspec kind>
void shrink_rows(Source from, Target to)
{
    const ptrdiff_t across = from.width / to.width;
    const ptrdiff_t down = from.height / to.height;
    for (ptrdiff_t y = 0; y < to.height; ++y)
        for (ptrdiff_t x = 0; x < to.width; ++x)
            average_block<kind>(from, {x * across, y * down, (x + 1) * across, (y + 1) * down},
                                to.row(y) + kind * x);
}

/// Fits one axis of the two rectangles so that `from` covers exactly the whole blocks that map onto `to`.
/// False if there is no whole factor.
template <int32_t lrect::*begin, int32_t lrect::*end>
bool fit_blocks(lrect& from, int64_t source_size, lrect& to, int64_t target_size)
{
    const int64_t from_corner = from.*begin;
    const int64_t to_corner = to.*begin;
    const int64_t factor = (from.*end - from_corner) / (to.*end - to_corner);
    if (factor == 0)
        return false;

    // In source pixels, counted from the corners.
    const int64_t first = std::max({int64_t{0}, -from_corner, -to_corner * factor});
    const int64_t limit =
        std::min(source_size - from_corner, (std::min<int64_t>(to.*end, target_size) - to_corner) * factor);

    // Where the image's edge cuts a block, the block before it is left out too.
    const int64_t first_block = (first + factor - 1) / factor;
    const int64_t end_block = limit / factor - (limit % factor != 0);
    if (first_block >= end_block) {
        from.*end = from.*begin;
        to.*end = to.*begin;
        return true;
    }
    from.*begin = from_corner + first_block * factor;
    from.*end = from_corner + end_block * factor;
    to.*begin = to_corner + first_block;
    to.*end = to_corner + end_block;
    return true;
}

bool imgzoom_area_fit(const imgdscr* src, lrect& from, const imgdscr* dst, lrect& to)
{
    return fit_blocks<&lrect::left, &lrect::right>(from, src->width, to, dst->width) &&
           fit_blocks<&lrect::top, &lrect::bottom>(from, src->height, to, dst->height);
}

template <imgspec kind>
int zoom(img2op*, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != kind || dst->spec != kind)
        return -1;
    lrect from_rect = area_given(src, srcrect);
    lrect to_rect = area_given(dst, dstrect);
    if (area_empty(from_rect) || area_empty(to_rect))
        return 0;
    if (!imgzoom_area_fit(src, from_rect, dst, to_rect))
        return -1;

    const Source from(src, from_rect);
    const Target to(dst, to_rect);
    if (to.empty())
        return 0;
    if (from.width / to.width == 2 && from.height / to.height == 2)
        vectorised_lanes<HalveRows<kind>>(from, to);
    else
        shrink_rows<kind>(from, to);
    return 0;
}

} // namespace

VEK_OPERATOR(bwzoomop, img2op, .exec = zoom<imgspec_grey>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbzoomop, img2op, .exec = zoom<imgspec_colour>, .outspec = imgspec_colour);

} // namespace vek
