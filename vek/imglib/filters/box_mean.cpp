// The box means: the sliding-sum engine's sums, each divided by the pixels of the box and rounded down.
//
// The division is the costly part of a row, so it takes the narrowest exact form for the size of the box:
// boxes of up to 128 pixels sum in 16 bits and divide by a multiply and a shift, boxes of up to 8192 pixels
// multiply by a float, and larger ones by a double. Each is exact for every sum a box can have; where the
// compiler's own vectors fall short, whole vectors go through intrinsics, and the AVX-512 level runs those
// of AVX2.
#include <vek/imglib/filters/box_mean.h>
#include <vek/imglib/filters/box_sums.h>

#include <bit>
#include <cmath>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vek {

namespace {

/// Divides sums below 2^15 exactly, by a divisor from 2 on that is no power of two.
class ShortDivision {
public:
    explicit ShortDivision(uint32_t divisor)
        : shift_(std::bit_width(divisor) - 1), factor_((0x10000u << shift_) / divisor + 1),
          scale_(0x10000u >> shift_)
    {}

    uint8_t operator()(uint16_t sum) const { return high_half(high_half(sum, factor_), scale_); }

    uint16_t factor() const { return factor_; }
    int shift() const { return shift_; }

private:
    static uint16_t high_half(uint16_t a, uint16_t b) { return uint32_t{a} * b >> 16; }

    int shift_;
    uint16_t factor_;
    uint16_t scale_; ///< shifts by multiplying, which keeps the lanes 16 bits wide
};

#ifdef __x86_64__
// The compiler widens the products of a 16-bit division to 32 bits before it narrows them to bytes; these
// keep them in 16-bit lanes, which take the high half of a product in one instruction.

/// Divides the sums of whole 16-byte vectors and gives how many.
ptrdiff_t divide_vectors(const uint16_t* through, const uint16_t* before, uint8_t* out, ptrdiff_t count,
                         const ShortDivision& divide)
{
    const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(divide.factor()));
    const __m128i shift = _mm_cvtsi32_si128(divide.shift());
    const auto quotients = [&](ptrdiff_t i) {
        const __m128i sums = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(through + i)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + i)));
        return _mm_srl_epi16(_mm_mulhi_epu16(sums, factor), shift);
    };
    ptrdiff_t i = 0;
    for (; i + 16 <= count; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(quotients(i), quotients(i + 8)));
    return i;
}

[[VEK_AVX2]] __m256i short_quotients(const uint16_t* through, const uint16_t* before, __m256i factor,
                                     __m128i shift)
{
    const __m256i sums = _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(through)),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before)));
    return _mm256_srl_epi16(_mm256_mulhi_epu16(sums, factor), shift);
}

[[VEK_AVX2]] ptrdiff_t divide_vectors_avx2(const uint16_t* through, const uint16_t* before, uint8_t* out,
                                           ptrdiff_t count, const ShortDivision& divide)
{
    const __m256i factor = _mm256_set1_epi16(static_cast<int16_t>(divide.factor()));
    const __m128i shift = _mm_cvtsi32_si128(divide.shift());
    ptrdiff_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i low = short_quotients(through + i, before + i, factor, shift);
        const __m256i high = short_quotients(through + i + 16, before + i + 16, factor, shift);
        const __m256i bytes = _mm256_packus_epi16(low, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(bytes, 0xd8));
    }
    return i;
}
#endif

/// With half a unit added, a quotient is at least 1 / (2 divisor) away from any whole number, which is more
/// than the rounding of a double can move it.
class RealDivision {
public:
    explicit RealDivision(double divisor) : reciprocal_(1 / divisor) {}

    uint8_t operator()(auto sum) const
    {
        return static_cast<int32_t>((static_cast<double>(sum) + 0.5) * reciprocal_);
    }

    double reciprocal() const { return reciprocal_; }

private:
    double reciprocal_;
};

constexpr double largest_float_divisor = 1 << 13;

/// Divides sums up to 255 times a divisor of at most `largest_float_divisor` by multiplying with a float.
///
/// The reciprocal is rounded up, by less than 2^-23 of itself; so the product of a sum q divisor + r, with
/// r below the divisor, lies from q up to q + 1 - 1 / divisor + 255 * 2^-23. That is more than 2^-17, half
/// a unit in the last place of a quotient, below q + 1, and the product rounds to no whole number but q.
class FloatDivision {
public:
    explicit FloatDivision(double divisor) : reciprocal_(static_cast<float>(1 / divisor))
    {
        if (static_cast<double>(reciprocal_) * divisor < 1)
            reciprocal_ = std::nextafter(reciprocal_, 1.0f);
    }

    uint8_t operator()(int32_t sum) const
    {
        return static_cast<int32_t>(static_cast<float>(sum) * reciprocal_);
    }

    float reciprocal() const { return reciprocal_; }

private:
    float reciprocal_;
};

#ifdef __x86_64__
ptrdiff_t divide_vectors(const uint32_t* through, const uint32_t* before, uint8_t* out, ptrdiff_t count,
                         const FloatDivision& divide)
{
    const __m128 reciprocal = _mm_set1_ps(divide.reciprocal());
    __m128i quotients[4];
    ptrdiff_t i = 0;
    for (; i + 16 <= count; i += 16) {
        for (int part = 0; part < 4; ++part) {
            const __m128i sums =
                _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(through + i + 4 * part)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + i + 4 * part)));
            quotients[part] = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sums), reciprocal));
        }
        const __m128i low = _mm_packs_epi32(quotients[0], quotients[1]);
        const __m128i high = _mm_packs_epi32(quotients[2], quotients[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    return i;
}

[[VEK_AVX2]] __m256i float_quotients(const uint32_t* through, const uint32_t* before, __m256 reciprocal)
{
    const __m256i sums = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(through)),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before)));
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sums), reciprocal));
}

[[VEK_AVX2]] __m128i quarter_quotients(__m128i sums, __m256d reciprocal)
{
    return _mm256_cvttpd_epi32(
        _mm256_mul_pd(_mm256_add_pd(_mm256_cvtepi32_pd(sums), _mm256_set1_pd(0.5)), reciprocal));
}

[[VEK_AVX2]] __m256i double_quotients(const uint32_t* through, const uint32_t* before, __m256d reciprocal)
{
    const __m256i sums = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(through)),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before)));
    return _mm256_setr_m128i(quarter_quotients(_mm256_castsi256_si128(sums), reciprocal),
                             quarter_quotients(_mm256_extracti128_si256(sums, 1), reciprocal));
}

/// Packs the quotients of 32 sums, which `quotients` gives eight at a time.
[[VEK_AVX2]] ptrdiff_t pack_quotients(const uint32_t* through, const uint32_t* before, uint8_t* out,
                                      ptrdiff_t count, auto reciprocal, auto quotients)
{
    // The packs interleave the 32-bit groups of the four vectors, which one permutation sorts.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    ptrdiff_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i low = _mm256_packs_epi32(quotients(through + i, before + i, reciprocal),
                                               quotients(through + i + 8, before + i + 8, reciprocal));
        const __m256i high = _mm256_packs_epi32(quotients(through + i + 16, before + i + 16, reciprocal),
                                                quotients(through + i + 24, before + i + 24, reciprocal));
        const __m256i bytes = _mm256_packus_epi16(low, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return i;
}

[[VEK_AVX2]] ptrdiff_t divide_vectors_avx2(const uint32_t* through, const uint32_t* before, uint8_t* out,
                                           ptrdiff_t count, const FloatDivision& divide)
{
    return pack_quotients(through, before, out, count, _mm256_set1_ps(divide.reciprocal()), float_quotients);
}

[[VEK_AVX2]] ptrdiff_t divide_vectors_avx2(const uint32_t* through, const uint32_t* before, uint8_t* out,
                                           ptrdiff_t count, const RealDivision& divide)
{
    return pack_quotients(through, before, out, count, _mm256_set1_pd(divide.reciprocal()), double_quotients);
}
#endif

/// Divides a row of sums, whole vectors first where the division has instructions of its own.
template <class Sum, int channels, class Division>
struct DivideRow {
    template <int bytes>
    static void run(SumRow<Sum, channels> sums, uint8_t* __restrict out, ptrdiff_t count, Division divide)
    {
        ptrdiff_t done = 0;
#ifdef __x86_64__
        if constexpr (bytes >= 32 && sizeof(Sum) <= sizeof(uint32_t))
            done = divide_vectors_avx2(sums.through, sums.before, out, count, divide);
        else if constexpr (!std::is_same_v<Division, RealDivision>)
            done = divide_vectors(sums.through, sums.before, out, count, divide);
#endif
        for (ptrdiff_t i = done; i < count; ++i)
            out[i] = divide(sums[i]);
    }
};

template <class Sum, int channels, class Division>
void write_means(const Boxes& boxes, const Target& to, Scratch& scratch, Division divide)
{
    BoxSums<Sum, channels, ValueTerm> sums(boxes, scratch);
    for (int32_t y = 0; y < to.height; ++y)
        vectorised_lanes<DivideRow<Sum, channels, Division>>(sums.next_row(), to.row(y),
                                                             boxes.width() * channels, divide);
}

template <int channels>
int box_mean(BoxFilter*, const Boxes& boxes, const Target& to, Scratch& scratch)
{
    const double pixels = boxes.reach.pixels();
    if (pixels > 1 && pixels * ValueTerm::largest <= INT16_MAX)
        write_means<uint16_t, channels>(boxes, to, scratch, ShortDivision(static_cast<uint32_t>(pixels)));
    else if (pixels <= largest_float_divisor)
        write_means<uint32_t, channels>(boxes, to, scratch, FloatDivision(pixels));
    else
        return with_sum_type(boxes.reach, ValueTerm::largest, [&]<class Sum>(Sum) {
            write_means<Sum, channels>(boxes, to, scratch, RealDivision(pixels));
        });
    return 0;
}

template <imgspec kind>
constexpr auto mean_filter = adapt<box_filter<kind, kind, box_mean<kind>>>;

} // namespace

VEK_OPERATOR(bwrectop, img2op, .exec = mean_filter<imgspec_grey>, .outspec = imgspec_grey,
             .teardown = release_workspace);
VEK_OPERATOR(rgbrectop, img2op, .exec = mean_filter<imgspec_colour>, .outspec = imgspec_colour,
             .teardown = release_workspace);

int bwrectop_config(bwrectop* self, int32_t rx, int32_t ry)
{
    return self->set_radii(rx, ry);
}

int rgbrectop_config(rgbrectop* self, int32_t rx, int32_t ry)
{
    return self->set_radii(rx, ry);
}

} // namespace vek
