#include <vek/imglib/pixels/convert.h>
#include <vek/imglib/pixels/row_filter.h>
#include <vek/imglib/pixels/rows.h>

#include <array>
#include <bit>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vek {

namespace {

void reverse_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t length)
{
    for (ptrdiff_t i = 0; i < length; ++i)
        out[i] = in[length - 1 - i];
}

/// Reversing the bytes reverses the channels too, so a second step puts them back. Unlike a reversal of whole
/// pixels, both steps vectorise.
void reverse_colour_row(const uint8_t* in, uint8_t* out, ptrdiff_t width)
{
    constexpr ptrdiff_t run = 1024;
    uint8_t reversed[3 * run];
    for_each_run(width, run, [&](ptrdiff_t first, ptrdiff_t count) {
        reverse_row(in + 3 * (width - first - count), reversed, 3 * count);
        copy_swapping_red_and_blue(reversed, out + 3 * first, count, imgspec_colour);
    });
}

template <auto reverse>
void rotate_rows(Source from, Target to)
{
    for (int32_t y = 0; y < from.height; ++y)
        reverse(from.row(y), to.row(to.height - 1 - y), from.width);
}

#ifdef __x86_64__
/// Reverses the pixels of a colour line ten at a time, with their channels in place, and gives how many it
/// has done from the start of `out`; the rest lie at the start of `in`. Each half of a vector turns five
/// pixels, loaded from the byte before them, and its store writes a byte past them that the next one mends.
[[VEK_AVX2]] ptrdiff_t reverse_colour_vectors(const uint8_t* in, uint8_t* out, ptrdiff_t width)
{
    constexpr ptrdiff_t block = 10;
    constexpr ptrdiff_t half = block / 2;
    constexpr char spare = 0;
    const __m256i turn = _mm256_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, spare, 13, 14,
                                          15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, spare);
    ptrdiff_t done = 0;
    for (; done + block + 1 <= width; done += block) {
        const uint8_t* at = in + 3 * (width - done - block) - 1;
        const __m256i pixels = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 3 * half))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), 1);
        const __m256i turned = _mm256_shuffle_epi8(pixels, turn);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * done), _mm256_castsi256_si128(turned));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * (done + half)),
                         _mm256_extracti128_si256(turned, 1));
    }
    return done;
}
#endif

/// The same as rotate_rows() with reverse_colour_row(), in the vectors of the level where they have byte
/// shuffles.
struct RotateColourRows {
    template <int bytes>
    static void run(Source from, Target to)
    {
        for (int32_t y = 0; y < from.height; ++y) {
            const uint8_t* in = from.row(y);
            uint8_t* out = to.row(to.height - 1 - y);
            ptrdiff_t done = 0;
#ifdef __x86_64__
            if constexpr (bytes >= 32)
                done = reverse_colour_vectors(in, out, from.width);
#endif
            reverse_colour_row(in, out + 3 * done, from.width - done);
        }
    }
};

template <int channel>
void channel_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x)
        out[x] = in[3 * x + channel];
}

void grey_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x) {
        const uint16_t weighted =
            11 * in[3 * x + channel_blue] + 59 * in[3 * x + channel_green] + 30 * in[3 * x + channel_red];
        out[x] = weighted / 100;
    }
}

#ifdef __x86_64__
/// The weighed sums of eight pixels in 32-bit lanes, the first four in the lower half. A pixel's channels
/// go to four bytes of their own, and one multiply-add of bytes and one of 16-bit lanes sum them up. The
/// load reaches eight bytes past the pixels.
[[VEK_AVX2]] __m256i weigh_eight(const uint8_t* in)
{
    constexpr char none = -1;
    const __m256i halves = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
    const __m256i apart = _mm256_shuffle_epi8(
        halves, _mm256_setr_epi8(0, 1, 2, none, 3, 4, 5, none, 6, 7, 8, none, 9, 10, 11, none, 0, 1, 2, none,
                                 3, 4, 5, none, 6, 7, 8, none, 9, 10, 11, none));
    std::array<char, 4> weight{};
    weight[channel_blue] = 11;
    weight[channel_green] = 59;
    weight[channel_red] = 30;
    const __m256i weights = _mm256_set1_epi32(std::bit_cast<int32_t>(weight));
    // Blue and green give at most 70 * 255 in a 16-bit lane, which keeps clear of the sign.
    return _mm256_madd_epi16(_mm256_maddubs_epi16(apart, weights), _mm256_set1_epi16(1));
}

/// A sum of at most 100 * 255 divided by 100: by 4, and then by 25 through a multiplication, which keeps the
/// quotient of every such sum.
[[VEK_AVX2]] __m256i divide(__m256i sums)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_srli_epi16(sums, 2), _mm256_set1_epi16(5243)), 1);
}

/// Converts the pixels of a line 32 at a time, as grey_row() does, and gives how many it has done.
[[VEK_AVX2]] ptrdiff_t grey_vectors(const uint8_t* in, uint8_t* out, ptrdiff_t width)
{
    constexpr ptrdiff_t block = 32;
    constexpr ptrdiff_t spare = 3; ///< pixels past a block that its last load reaches
    ptrdiff_t x = 0;
    for (; x + block + spare <= width; x += block) {
        const uint8_t* at = in + 3 * x;
        // Each pack interleaves the halves of its operands, which the last permutation undoes.
        const __m256i first = divide(_mm256_packs_epi32(weigh_eight(at), weigh_eight(at + 24)));
        const __m256i second = divide(_mm256_packs_epi32(weigh_eight(at + 48), weigh_eight(at + 72)));
        const __m256i grey = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second),
                                                         _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), grey);
    }
    return x;
}
#endif

/// The same as grey_row(), in the vectors of the level where they have byte shuffles.
struct GreyRows {
    template <int bytes>
    static void run(Source from, Target to)
    {
        for (int32_t y = 0; y < from.height; ++y) {
            const uint8_t* in = from.row(y);
            uint8_t* out = to.row(y);
            ptrdiff_t done = 0;
#ifdef __x86_64__
            if constexpr (bytes >= 32)
                done = grey_vectors(in, out, from.width);
#endif
            grey_row(in + 3 * done, out + done, from.width - done);
        }
    }
};

void grey_pixels(img2op*, Source from, Target to)
{
    vectorised_lanes<GreyRows>(from, to);
}

void distance_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width, rgb24 reference)
{
    const auto distance = [](uint8_t a, uint8_t b) -> uint8_t { return std::max(a, b) - std::min(a, b); };
    for (ptrdiff_t x = 0; x < width; ++x) {
        const uint8_t blue = distance(in[3 * x + channel_blue], reference.blue);
        const uint8_t green = distance(in[3 * x + channel_green], reference.green);
        const uint8_t red = distance(in[3 * x + channel_red], reference.red);
        out[x] = std::max(blue, std::max(green, red));
    }
}

void colour_row(const uint8_t* __restrict in, uint8_t* __restrict out, ptrdiff_t width)
{
    for (ptrdiff_t x = 0; x < width; ++x)
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
}

template <imgspec kind>
void copy_pixels(img2op*, Source from, Target to)
{
    window_copy(from, to, kind);
}

template <imgspec kind>
void rotate_pixels(img2op*, Source from, Target to)
{
    if constexpr (kind == imgspec_grey)
        vectorised<rotate_rows<reverse_row>>(from, to);
    else
        vectorised_lanes<RotateColourRows>(from, to);
}

template <imgspec kind>
constexpr auto copy = adapt<window_filter<img2op, kind, kind, copy_pixels<kind>>>;

template <imgspec kind>
constexpr auto rotate = adapt<window_filter<img2op, kind, kind, rotate_pixels<kind>>>;

template <auto convert_row>
constexpr auto to_grey = adapt<row_filter<img2op, imgspec_colour, imgspec_grey, convert_row>>;

constexpr auto to_distance =
    adapt<row_filter<rgbdistop, imgspec_colour, imgspec_grey, distance_row, &rgbdistop::refcolor>>;

constexpr auto to_colour = adapt<row_filter<img2op, imgspec_grey, imgspec_colour, colour_row>>;

} // namespace

VEK_OPERATOR(bwcpyop, img2op, .exec = copy<imgspec_grey>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbcpyop, img2op, .exec = copy<imgspec_colour>, .outspec = imgspec_colour);
VEK_OPERATOR(bwrotop, img2op, .exec = rotate<imgspec_grey>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbrotop, img2op, .exec = rotate<imgspec_colour>, .outspec = imgspec_colour);
VEK_OPERATOR(redfilt, img2op, .exec = to_grey<channel_row<channel_red>>, .outspec = imgspec_grey);
VEK_OPERATOR(greenfilt, img2op, .exec = to_grey<channel_row<channel_green>>, .outspec = imgspec_grey);
VEK_OPERATOR(bluefilt, img2op, .exec = to_grey<channel_row<channel_blue>>, .outspec = imgspec_grey);
VEK_OPERATOR(rgbtobwop, img2op,
             .exec = adapt<window_filter<img2op, imgspec_colour, imgspec_grey, grey_pixels>>,
             .outspec = imgspec_grey);
VEK_OPERATOR(rgbdistop, img2op, .exec = to_distance, .outspec = imgspec_grey);
VEK_OPERATOR(bwtorgbop, img2op, .exec = to_colour, .outspec = imgspec_colour);

} // namespace vek
