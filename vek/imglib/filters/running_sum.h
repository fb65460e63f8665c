// Running sums along a line. Each depends on the one before, which no compiler vectorises; so a vector sums
// its own lanes in a few doubling steps, and only one addition waits for the vector before it.
//
// In vectors of SSE2 and AVX2 whose 16-byte blocks hold whole pixels, the doubling steps stay inside the
// blocks, which costs less, and one more step adds the sums of the block below. Otherwise a vector
// steps on by the most whole pixels that it holds, so that each lane keeps its channel from one vector to the
// next. Pixels of several channels need no shuffle at all: a vector of sums is the one a step before plus
// the terms loaded at each whole pixel within the step.
#pragma once

#include <vek/imglib/simd.h>

#include <cstddef>
#include <cstring>
#include <utility>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vek {

#ifdef __x86_64__
/// Whether vectors of `bytes` have the byte shifts within blocks below.
template <int bytes>
constexpr bool shifts_in_blocks = bytes <= 32;

/// Adds to each lane the one `distance` bytes below it in its 16-byte block: a byte shift that the compiler's
/// own shuffles do not find.
template <int distance, class Vector>
requires(sizeof(Vector) == 16) void add_shifted_in_blocks(Vector& values)
{
    values += reinterpret_cast<Vector>(_mm_slli_si128(reinterpret_cast<__m128i>(values), distance));
}

template <int distance, class Vector>
requires(sizeof(Vector) == 32) [[VEK_AVX2]] void add_shifted_in_blocks(Vector& values)
{
    values += reinterpret_cast<Vector>(_mm256_slli_si256(reinterpret_cast<__m256i>(values), distance));
}

/// Adds to `values` the sums of the blocks below each block, and to `carry` those of all blocks, given the
/// sums of each block in all its lanes. Vectors go by reference: a caller compiled without AVX could not pass
/// one of 32 bytes by value.
template <class Vector>
requires(sizeof(Vector) == 16) void add_blocks(Vector&, Vector& carry, const Vector& sums)
{
    carry += sums;
}

template <class Vector>
requires(sizeof(Vector) == 32) [[VEK_AVX2]] void add_blocks(Vector& values, Vector& carry, const Vector& sums)
{
    const auto own = reinterpret_cast<__m256i>(sums);
    const auto below = reinterpret_cast<Vector>(_mm256_permute2x128_si256(own, own, 0x08));
    values += below;
    carry += sums + reinterpret_cast<Vector>(_mm256_permute2x128_si256(own, own, 0x01));
}
#else
template <int bytes>
constexpr bool shifts_in_blocks = false;

template <int distance, class Vector>
void add_shifted_in_blocks(Vector& values);
template <class Vector>
void add_blocks(Vector& values, Vector& carry, const Vector& sums);
#endif

/// Sums the terms of a line, each channel alone and wrapping round. `Line::term(i)` gives a term, and
/// `Line::put(i, sum)` takes the sum up to it; `load` and `store` do the same for a whole vector.
template <class Line, int channels>
class RunningSum {
public:
    using Sum = decltype(std::declval<Line>().term(0));

    template <int bytes>
    static void run(Line line, ptrdiff_t count)
    {
        constexpr ptrdiff_t lanes = bytes / sizeof(Sum);
        constexpr ptrdiff_t step = lanes - lanes % channels;
        constexpr ptrdiff_t block = 16 / sizeof(Sum);
        Sum totals[channels] = {};
        ptrdiff_t i = 0;
        if constexpr (shifts_in_blocks<bytes> && block > channels && block % channels == 0) {
            Lanes<Sum, bytes> values;
            Lanes<Sum, bytes> carry{};
            for (; i + lanes <= count; i += lanes) {
                line.load(i, values);
                add_within_blocks<block, channels>(values);
                add_blocks_before<block>(values, carry, std::make_index_sequence<lanes>{});
                line.store(i, values);
            }
            for (int c = 0; c < channels; ++c)
                totals[c] = carry[c];
        } else if constexpr (channels > 1 && lanes > channels) {
            // The sums a step on are those a step before plus the terms of each channel within the step,
            // which loads from memory shifted by whole pixels. The lanes beyond the step hold nothing useful;
            // the next store, or the last few sums one by one, overwrite them.
            if (count < step + lanes)
                return add_one_by_one(line, 0, count, totals);
            Sum first[lanes] = {};
            for (; i < step; ++i)
                line.put(i, first[i] = totals[i % channels] += line.term(i));
            Lanes<Sum, bytes> sums;
            std::memcpy(&sums, first, sizeof sums);
            for (; i + lanes <= count; i += step) {
                Lanes<Sum, bytes> terms;
                line.load(i, terms);
                Lanes<Sum, bytes> gained = terms;
                for (ptrdiff_t back = channels; back < step; back += channels) {
                    line.load(i - back, terms);
                    gained += terms;
                }
                sums += gained;
                line.store(i, sums);
            }
            for (int c = 0; c < channels; ++c)
                totals[c] = sums[step - channels + c];
        } else if constexpr (lanes > channels) {
            Lanes<Sum, bytes> values;
            Lanes<Sum, bytes> carry{};
            for (; i + lanes <= count; i += step) {
                line.load(i, values);
                add_lower_lanes<channels>(values, std::make_index_sequence<lanes>{});
                add_carry<step>(values, carry, std::make_index_sequence<lanes>{});
                line.store(i, values);
            }
            for (int c = 0; c < channels; ++c)
                totals[c] = carry[c];
        }
        add_one_by_one(line, i, count, totals);
    }

private:
    static void add_one_by_one(Line line, ptrdiff_t i, ptrdiff_t count, Sum* totals)
    {
        for (; i < count; ++i)
            line.put(i, totals[i % channels] += line.term(i));
    }

    template <ptrdiff_t block, ptrdiff_t distance, class Vector>
    static void add_within_blocks(Vector& values)
    {
        add_shifted_in_blocks<distance * sizeof(Sum)>(values);
        if constexpr (2 * distance < block)
            add_within_blocks<block, 2 * distance>(values);
    }

    /// Each block gains the sums of the blocks before it and `carry`, and `carry` the vector's sums.
    template <ptrdiff_t block, class Vector, size_t... lane>
    static void add_blocks_before(Vector& values, Vector& carry, std::index_sequence<lane...>)
    {
        // In every lane the sum of its block and channel.
        const Vector own = __builtin_shufflevector(
            values, values,
            (ptrdiff_t(lane) / block * block + block - channels + ptrdiff_t(lane) % channels)...);
        values += carry;
        add_blocks(values, carry, own);
    }

    template <size_t distance, class Vector, size_t... lane>
    static void add_lower_lanes(Vector& values, std::index_sequence<lane...> all)
    {
        values += __builtin_shufflevector(Vector{}, values, (all.size() + lane - distance)...);
        if constexpr (2 * distance < sizeof...(lane))
            add_lower_lanes<2 * distance>(values, all);
    }

    /// `carry` has in each lane the total so far of that lane's channel. It gains the vector's own sums up to
    /// the step, which do not wait for it.
    template <ptrdiff_t step, class Vector, size_t... lane>
    static void add_carry(Vector& values, Vector& carry, std::index_sequence<lane...>)
    {
        const Vector own = values;
        values += carry;
        carry += __builtin_shufflevector(own, own, (step - channels + lane % channels)...);
    }
};

template <int channels, class Line>
void running_sum(Line line, ptrdiff_t count)
{
    vectorised_lanes<RunningSum<Line, channels>>(line, count);
}

} // namespace vek
