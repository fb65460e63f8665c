#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/zoom.h>
#include <vek/imglib/simd.h>

#include <cstring>
#include <utility>

#ifdef __x86_64__
#include <immintrin.h>
#endif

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

#ifdef __x86_64__
/// The sums of the neighbouring byte pairs of both lines, in 16-bit lanes: a multiply-add of bytes with ones
/// adds each pair.
[[VEK_AVX2]] __m256i pair_sums(__m256i upper, __m256i lower)
{
    const __m256i ones = _mm256_set1_epi8(1);
    return _mm256_add_epi16(_mm256_maddubs_epi16(upper, ones), _mm256_maddubs_epi16(lower, ones));
}

[[VEK_AVX2]] __m256i load(const uint8_t* in)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
}

/// Halves a grey line as halve_grey_row() does, 32 pixels at a time, and gives how many it has done.
[[VEK_AVX2]] ptrdiff_t halve_grey_vectors(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                          ptrdiff_t width)
{
    constexpr ptrdiff_t block = 32;
    ptrdiff_t x = 0;
    for (; x + block <= width; x += block) {
        const uint8_t* a = upper + 2 * x;
        const uint8_t* b = lower + 2 * x;
        const __m256i first = _mm256_srli_epi16(pair_sums(load(a), load(b)), 2);
        const __m256i second = _mm256_srli_epi16(pair_sums(load(a + block), load(b + block)), 2);
        // The pack interleaves the halves of its operands, which the permutation undoes.
        const __m256i means = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0b11'01'10'00);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), means);
    }
    return x;
}

/// Twelve bytes at `low` in the lower half and twelve at `high` in the upper. Each load reaches four bytes
/// further.
[[VEK_AVX2]] __m256i load_twelves(const uint8_t* low, const uint8_t* high)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

/// The sums of four colour pixels in each half, two pairs, in the order of the pixels and their channels.
/// The shuffle puts the channels of a pair side by side; the last two lanes of each half are zero.
[[VEK_AVX2]] __m256i colour_pair_sums(__m256i upper, __m256i lower)
{
    constexpr char none = -1;
    const __m256i apart = _mm256_setr_epi8(0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, none, none, none, none, 0, 3,
                                           1, 4, 2, 5, 6, 9, 7, 10, 8, 11, none, none, none, none);
    return _mm256_srli_epi16(pair_sums(_mm256_shuffle_epi8(upper, apart), _mm256_shuffle_epi8(lower, apart)),
                             2);
}

/// Halves a colour line as halve_colour_row() does, eight pixels at a time, and gives how many it has done.
[[VEK_AVX2]] ptrdiff_t halve_colour_vectors(const uint8_t* upper, const uint8_t* lower, uint8_t* out,
                                            ptrdiff_t width)
{
    constexpr ptrdiff_t block = 8;
    // The last load reaches into the pixel past a block, and the last store four bytes past it, which the
    // next block or the end of the line writes again.
    constexpr ptrdiff_t spare = 2;
    constexpr char none = -1;
    ptrdiff_t x = 0;
    for (; x + block + spare <= width; x += block) {
        // Pixels 0 to 3 and 8 to 11 of the 16 read from each line, then 4 to 7 and 12 to 15.
        const uint8_t* a = upper + 6 * x;
        const uint8_t* b = lower + 6 * x;
        const __m256i first = colour_pair_sums(load_twelves(a, a + 24), load_twelves(b, b + 24));
        const __m256i second = colour_pair_sums(load_twelves(a + 12, a + 36), load_twelves(b + 12, b + 36));
        // Each half holds twelve bytes in two runs of six, which the shuffle closes up. The four bytes that
        // follow them are written over by the next twelve.
        const __m256i means = _mm256_shuffle_epi8(
            _mm256_packus_epi16(first, second),
            _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, none, none, none, none, 0, 1, 2, 3, 4, 5,
                             8, 9, 10, 11, 12, 13, none, none, none, none));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(means));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 12), _mm256_extracti128_si256(means, 1));
    }
    return x;
}
#endif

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
            uint8_t* out = to.row(y);
            ptrdiff_t done = 0;
#ifdef __x86_64__
            if constexpr (bytes >= 32)
                done = kind == imgspec_grey ? halve_grey_vectors(upper, lower, out, to.width)
                                            : halve_colour_vectors(upper, lower, out, to.width);
#endif
            const ptrdiff_t pairs = 2 * kind * done;
            if constexpr (kind == imgspec_grey)
                halve_grey_row(upper + pairs, lower + pairs, out + done, to.width - done);
            else
                halve_colour_row<bytes>(upper + pairs, lower + pairs, out + kind * done, to.width - done);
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
