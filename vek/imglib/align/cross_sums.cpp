#include <vek/imglib/align/cross_sums.h>
#include <vek/imglib/simd.h>

#include <algorithm>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vek {

namespace {

/// The rows of results that share each load of samples.
constexpr int block_rows = 4;

/// A sample is a pixel less this, since the instruction for bytes wants one side signed.
constexpr int sample_bias = 128;

/// So many taps, of four products at most, cannot overflow a lane.
constexpr ptrdiff_t exact_taps = INT32_MAX / (4 * sample_bias * UINT8_MAX);

/// A Dot adds to each lane of `sums` the products of that lane's samples with the values in `weights`: a tap
/// at a time through `add`, or, where add_block()'s own loop falls short, every tap of a block through
/// `add_taps`.
struct PlainDot {
    using Sample = int32_t;
    using Vector = Lanes<int32_t, 16>;

    static void add(Vector& sums, const Vector& samples, int32_t weights) { sums += samples * weights; }

    template <auto kernel>
    static void run(auto... arguments)
    {
        run_baseline<kernel>(arguments...);
    }
};

#ifdef __x86_64__
struct WordDot {
    using Sample = int16_t;
    using Vector = Lanes<int32_t, 32>;

    /// The loop of add_block() over the taps, one at a time: unrolled, it needs more registers than there
    /// are. Given the length of a strip, at which the taps start and end, it leaves out the rows that meet
    /// the zeros between two strips.
    [[VEK_AVX2]] static void add_taps(Vector (&sums)[block_rows][2], const Sample* planes,
                                      const uint32_t* offsets, const uint32_t* weights, ptrdiff_t taps,
                                      ptrdiff_t strip)
    {
        constexpr int gap = block_rows - 1;
        if (strip < 2 * gap) {
#pragma GCC unroll 1
            for (ptrdiff_t tap = 0; tap < taps; ++tap)
                add_tap<0, gap>(sums, planes + offsets[tap], weights + tap);
            return;
        }
        static_assert(block_rows == 4, "the ends of a strip are written out for four rows");
        for (ptrdiff_t start = 0; start < taps; start += strip) {
            // Row r meets the pattern's top line at the strip's tap r, and its bottom line gap - r taps
            // before the strip ends.
            ptrdiff_t tap = start;
            add_next<0, 0>(sums, planes, offsets, weights, tap);
            add_next<0, 1>(sums, planes, offsets, weights, tap);
            add_next<0, 2>(sums, planes, offsets, weights, tap);
#pragma GCC unroll 1
            for (const ptrdiff_t middle = start + strip - gap; tap < middle;)
                add_next<0, 3>(sums, planes, offsets, weights, tap);
            add_next<1, 3>(sums, planes, offsets, weights, tap);
            add_next<2, 3>(sums, planes, offsets, weights, tap);
            add_next<3, 3>(sums, planes, offsets, weights, tap);
        }
    }

    template <int top, int bottom>
    [[gnu::always_inline]] [[VEK_AVX2]] static void add_next(Vector (&sums)[block_rows][2],
                                                             const Sample* planes, const uint32_t* offsets,
                                                             const uint32_t* weights, ptrdiff_t& tap)
    {
        add_tap<top, bottom>(sums, planes + offsets[tap], weights + tap);
        ++tap;
    }

    /// Adds one tap to the rows from `top` to `bottom`.
    template <int top, int bottom>
    [[gnu::always_inline]] [[VEK_AVX2]] static void add_tap(Vector (&sums)[block_rows][2],
                                                            const Sample* samples, const uint32_t* weights)
    {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + 1));
        // Hides that a row takes the weight of the row above a tap before, which the compiler would otherwise
        // keep in registers, and unroll the loop for.
        asm("" : "+r"(weights));
        for (int row = top; row <= bottom; ++row) {
            const __m256i weight = _mm256_set1_epi32(static_cast<int32_t>(weights[-row]));
            sums[row][0] += Vector(_mm256_madd_epi16(first, weight));
            sums[row][1] += Vector(_mm256_madd_epi16(second, weight));
        }
    }

    template <auto kernel>
    static void run(auto... arguments)
    {
        run_avx2<kernel>(arguments...);
    }
};

struct ByteDot {
    using Sample = int8_t;
    using Vector = Lanes<int32_t, 64>;

    [[VEK_AVX512]] static void add(Vector& sums, const Vector& samples, int32_t weights)
    {
        sums = Vector(_mm512_dpbusd_epi32(__m512i(sums), _mm512_set1_epi32(weights), __m512i(samples)));
    }

    template <auto kernel>
    static void run(auto... arguments)
    {
        run_avx512<kernel>(arguments...);
    }
};
#else
using WordDot = PlainDot;
using ByteDot = PlainDot;
#endif

/// The values in one lane. Neighbouring lanes are that many pixels apart, so as many vectors fill a row.
template <class Dot>
constexpr int group = sizeof(int32_t) / sizeof(typename Dot::Sample); // NOLINT(bugprone-sizeof-expression)

template <class Dot>
constexpr int block_width = sizeof(typename Dot::Vector) / sizeof(typename Dot::Sample);

/// Each further row of results meets the pattern one line later, which is one word earlier in `weights`.
template <class Dot>
void add_block(const typename Dot::Sample* planes, const uint32_t* offsets, const uint32_t* weights,
               ptrdiff_t taps, ptrdiff_t strip, double* __restrict out, ptrdiff_t pitch)
{
    typename Dot::Vector sums[block_rows][group<Dot>] = {};
    if constexpr (requires { Dot::add_taps(sums, planes, offsets, weights, taps, strip); })
        Dot::add_taps(sums, planes, offsets, weights, taps, strip);
    else
        for (ptrdiff_t tap = 0; tap < taps; ++tap)
            for (int phase = 0; phase < group<Dot>; ++phase) {
                typename Dot::Vector samples;
                std::memcpy(&samples, planes + offsets[tap] + phase, sizeof samples);
                for (int row = 0; row < block_rows; ++row)
                    Dot::add(sums[row][phase], samples, weights[tap - row]);
            }

    constexpr int lanes = block_width<Dot> / group<Dot>;
    int32_t results[block_rows][group<Dot>][lanes];
    std::memcpy(results, sums, sizeof results);
    for (int row = 0; row < block_rows; ++row)
        for (int lane = 0; lane < lanes; ++lane)
            for (int phase = 0; phase < group<Dot>; ++phase)
                out[row * pitch + lane * group<Dot> + phase] += results[row][phase][lane];
}

template <class Sample, int channels>
void split_channels(Source from, Sample* __restrict planes, ptrdiff_t pitch, ptrdiff_t plane_size)
{
    for (ptrdiff_t y = 0; y < from.height; ++y) {
        const uint8_t* in = from.row(y);
#ifndef __clang__ // a hint that only GCC knows
#pragma GCC ivdep
#endif
        for (ptrdiff_t x = 0; x < from.width; ++x)
            for (int c = 0; c < channels; ++c)
                planes[c * plane_size + y * pitch + x] = in[channels * x + c] - sample_bias;
    }
}

/// Fills the planes with all that the boxes cover, starting at the first box's top-left corner.
template <class Sample>
void fill_planes(const Boxes& boxes, Sample* planes, ptrdiff_t pitch, ptrdiff_t plane_size)
{
    std::fill_n(planes, boxes.img->spec * plane_size, -sample_bias);
    const Source from(boxes.img, boxes.covered(area_whole(boxes.img)));
    Sample* inside = planes + (from.rect.top - boxes.area.top + boxes.reach.up) * pitch +
                     (from.rect.left - boxes.area.left + boxes.reach.left);
    if (boxes.img->spec == imgspec_grey)
        vectorised<split_channels<Sample, imgspec_grey>>(from, inside, pitch, plane_size);
    else
        vectorised<split_channels<Sample, imgspec_colour>>(from, inside, pitch, plane_size);
}

} // namespace

CrossSums::CrossSums(const Boxes& boxes, const uint8_t* pattern, ptrdiff_t pitch, Scratch& scratch)
    : width_(boxes.width()), pitch_(whole_vectors(width_) + whole_vectors(boxes.reach.width())),
      sums_(scratch.take<double>(block_rows * pitch_))
{
    switch (simd_level()) {
    case SimdLevel::avx512: prepare<ByteDot>(boxes, pattern, pitch, scratch); break;
    case SimdLevel::avx2: prepare<WordDot>(boxes, pattern, pitch, scratch); break;
    default: prepare<PlainDot>(boxes, pattern, pitch, scratch);
    }
}

/// The words run down the pattern, one strip after another, with zeros between the strips for the rows of a
/// block that have not reached a strip yet or have left it.
template <class Dot>
void CrossSums::prepare(const Boxes& boxes, const uint8_t* pattern, ptrdiff_t pitch, Scratch& scratch)
{
    constexpr int gap = block_rows - 1;
    constexpr int weight_bits = 8 * sizeof(typename Dot::Sample);
    const ptrdiff_t channels = boxes.img->spec;
    const ptrdiff_t width = boxes.reach.width();
    const ptrdiff_t height = boxes.reach.height();
    const ptrdiff_t strips = (width + group<Dot> - 1) / group<Dot>;
    const ptrdiff_t plane_size = (boxes.height() + height + gap) * pitch_;

    auto* planes = scratch.take<typename Dot::Sample>(channels * plane_size);
    fill_planes(boxes, planes, pitch_, plane_size);
    planes_ = planes;
    sum_rows_ = &CrossSums::sum_rows<Dot>;

    strip_ = height + gap;
    tap_count_ = channels * strips * strip_;
    offsets_ = scratch.take<uint32_t>(2 * tap_count_ + gap);
    weights_ = offsets_ + tap_count_ + gap;
    std::fill(weights_ - gap, weights_ + tap_count_, 0);

    int64_t total = 0;
    ptrdiff_t first = 0;
    for (ptrdiff_t c = 0; c < channels; ++c)
        for (ptrdiff_t left = 0; left < width; left += group<Dot>, first += height + gap) {
            for (ptrdiff_t y = 0; y < height + gap; ++y)
                offsets_[first + y] = c * plane_size + y * pitch_ + left;
            for (ptrdiff_t x = left; x < std::min(left + group<Dot>, width); ++x)
                for (ptrdiff_t y = 0; y < height; ++y) {
                    const uint32_t value = pattern[y * pitch + x * channels + c];
                    weights_[first + y] |= value << (x - left) * weight_bits;
                    total += value;
                }
        }
    bias_ = static_cast<double>(total * sample_bias);
}

template <class Dot>
void CrossSums::sum_rows()
{
    const auto* top = static_cast<const typename Dot::Sample*>(planes_) + y_ * pitch_;
    std::fill_n(sums_, block_rows * pitch_, bias_);
    // Whole strips where they fit.
    const ptrdiff_t strip = strip_ <= exact_taps ? strip_ : 0;
    const ptrdiff_t chunk = strip > 0 ? exact_taps / strip * strip : exact_taps;
    for (ptrdiff_t x = 0; x < width_; x += block_width<Dot>)
        for (ptrdiff_t tap = 0; tap < tap_count_; tap += chunk)
            Dot::template run<add_block<Dot>>(top + x, offsets_ + tap, weights_ + tap,
                                              std::min(chunk, tap_count_ - tap), strip, sums_ + x, pitch_);
}

const double* CrossSums::next_row()
{
    if (y_ % block_rows == 0)
        (this->*sum_rows_)();
    return sums_ + y_++ % block_rows * pitch_;
}

} // namespace vek
