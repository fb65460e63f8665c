#include <vek/imglib/pixels/lookup.h>
#include <vek/imglib/simd.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vek {

namespace {

template <size_t count>
using Tables = std::array<const uint8_t*, count>;

/// Without __restrict, which would tempt the compiler into a vector loop at half the speed.
template <size_t count>
void look_up_row(const uint8_t* in, uint8_t* out, ptrdiff_t length, Tables<count> tables)
{
#pragma GCC unroll 4
    for (ptrdiff_t i = 0; i < length; i += count)
        for (size_t turn = 0; turn < count; ++turn)
            out[i + turn] = tables[turn][in[i + turn]];
}

#ifdef __x86_64__

constexpr ptrdiff_t lanes = sizeof(__m512i);

/// The lanes 0, count, 2 count, ...
constexpr uint64_t every_nth_lane(size_t count)
{
    uint64_t mask = 0;
    for (size_t lane = 0; lane < lanes; lane += count)
        mask |= uint64_t{1} << lane;
    return mask;
}

/// A table in four registers.
struct VectorTable {
    __m512i quarters[4];

    /// One permutation covers half the table; the top bit of a value chooses the half.
    [[VEK_AVX512]] __m512i look_up(__m512i values) const
    {
        const __m512i lower = _mm512_permutex2var_epi8(quarters[0], values, quarters[1]);
        const __m512i upper = _mm512_permutex2var_epi8(quarters[2], values, quarters[3]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(values), lower, upper);
    }
};

template <size_t count>
[[VEK_AVX512]] void look_up_row_avx512(const uint8_t* in, uint8_t* out, ptrdiff_t length,
                                       Tables<count> tables)
{
    VectorTable loaded[count];
    for (size_t turn = 0; turn < count; ++turn)
        for (ptrdiff_t quarter = 0; quarter < 4; ++quarter)
            loaded[turn].quarters[quarter] = _mm512_loadu_si512(tables[turn] + quarter * lanes);

    // Each step takes whole pixels only, so that a lane always belongs to the same table. The lane left over
    // is written again by the next step.
    constexpr ptrdiff_t step = lanes - lanes % count;
    constexpr uint64_t first_turn = every_nth_lane(count);
    ptrdiff_t i = 0;
    for (; i + lanes <= length; i += step) {
        const __m512i values = _mm512_loadu_si512(in + i);
        __m512i mapped = loaded[0].look_up(values);
        for (size_t turn = 1; turn < count; ++turn)
            mapped = _mm512_mask_mov_epi8(mapped, first_turn << turn, loaded[turn].look_up(values));
        _mm512_storeu_si512(out + i, mapped);
    }
    look_up_row(in + i, out + i, length - i, tables);
}

#endif

} // namespace

template <size_t count>
void look_up(Source from, Target to, ptrdiff_t length, Tables<count> tables)
{
    auto* kernel = look_up_row<count>;
#ifdef __x86_64__
    if (simd_level() == SimdLevel::avx512)
        kernel = look_up_row_avx512<count>;
#endif
    for (int32_t y = 0; y < from.height; ++y)
        kernel(from.row(y), to.row(y), length, tables);
}

template void look_up(Source, Target, ptrdiff_t, Tables<1>);
template void look_up(Source, Target, ptrdiff_t, Tables<3>);

} // namespace vek
